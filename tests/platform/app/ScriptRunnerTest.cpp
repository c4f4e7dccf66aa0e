/*
 * Runs small scripts against a scene built in code and checks the exit code, the failure text and
 * the number of frames each script took. The fixture registers two component types, loads the
 * first scene and hands the engine a scripted input. Its Run parses the source, makes a new runner
 * and lets the headless loop ask that runner before each frame whether to go on. Commands act on
 * the scene by object path or by Type.field, so the types must be registered before a script names
 * them. The runner stays in the fixture after Run, which is how the tests read its verdict.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdMobTestNetwork.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/AppodealTestNetwork.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/ScriptedInput.h"

namespace fl {
namespace {

// A label as scripts see one: a component whose type registers a "text" field.
class TextBox : public Component {
  public:
    // Plain text, line breaks included: a script writes one\ntwo in quotes and it matches the
    // two-line label.
    std::string text;
    static void Describe(TypeBuilder<TextBox>& t) { t.Field("text", &TextBox::text); }
};

// Stands in for a game component: a reference, a counter, a class-wide flag, and a journal of the pointer as
// it saw it each frame.
class Probe : public Component {
  public:
    // Scripts see this as the name of the object it points to, or as none once that object is
    // destroyed. They can follow it with expect-active and expect-gone, but set-field refuses it.
    Ref<GameObject> target;
    int limit = 3;
    int count = 0;
    static inline bool Flag = false;
    std::vector<std::string> pointer;

    // The way a member is registered decides what scripts may do with it. Field members can be
    // read and set, as limit is, apart from the reference. The State member count can be read, but
    // set-field answers that it is not a designer field. The Static member Flag is read through
    // the type name, as Probe.Flag.
    static void Describe(TypeBuilder<Probe>& t) {
        t.Field("target", &Probe::target);
        t.Field("limit", &Probe::limit);
        t.State("count", &Probe::count);
        t.Static("Flag", &Probe::Flag);
    }
    // The counter goes up before anything else, so during the Nth update it reads N. The frame
    // counts expected by the tests below rest on this.
    void Update() override {
        ++count;
        // Thirty updates are half a second at 60 frames per second. The second message comes
        // exactly one frame later, which gives the expect-log cases two lines in a known order.
        if (count == 30) Log::Info("half a second");
        if (count == 31) Log::Info("after");
        glm::vec2 p = Input::pointerPosition();
        // Coordinates are cut to whole numbers, so journal entries compare as exact strings.
        std::string s = std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
        if (Input::GetPointerDown()) pointer.push_back("down " + s);
        if (Input::GetPointerUp()) pointer.push_back("up " + s);
        if (Input::GetBackKeyDown()) pointer.push_back("back");
    }
};

// Each test starts in scene 0 with a new engine, and may call Run several times on that same
// engine.
class ScriptRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TypeRegistry::Global().Register<Probe>("Probe");
        TypeRegistry::Global().Register<TextBox>("TextBox");
        // The flag is static and would otherwise carry its value from one test into the next.
        Probe::Flag = false;
        // The callback builds each scene from its entry's name, so no scene file is read. It runs
        // again on every load, which gives each load new objects and a Probe whose count starts at
        // 0.
        engine.SetSceneList({{"First", ""}, {"Second", ""}}, [](Engine&, const SceneEntry& e, Scene& into) {
            if (e.name == "Second") {
                into.CreateDormant("Other", std::make_unique<Transform>(), nullptr);
                return Status::Ok();
            }
            GameObject* panel = into.CreateDormant("Panel", std::make_unique<Transform>(), nullptr);
            GameObject* label =
                into.CreateDormant("Label", std::make_unique<Transform>(), &panel->transform());
            // Panel ends up with three labels below it: hello, the two-line text and secret. The
            // last one sits on an inactive object, so expect-text-contains neither matches it nor
            // lists it among what it saw.
            label->AddComponent<TextBox>()->text = "hello";
            GameObject* hidden = into.CreateDormant("Hidden", std::make_unique<Transform>(), nullptr);
            hidden->SetActive(false);
            GameObject* lines =
                into.CreateDormant("Lines", std::make_unique<Transform>(), &panel->transform());
            lines->AddComponent<TextBox>()->text = "one\ntwo";
            GameObject* unseen =
                into.CreateDormant("Unseen", std::make_unique<Transform>(), &panel->transform());
            unseen->AddComponent<TextBox>()->text = "secret";
            unseen->SetActive(false);
            GameObject* piece = into.CreateDormant("Piece", std::make_unique<Transform>(), nullptr);
            piece->transform().SetLocalPosition({1, 2, 3});
            // A half is exact in binary, so expect-scale can pass with a tolerance of 0.
            piece->transform().SetLocalScale(glm::vec3(0.5f));
            // Two active Twins carry a TextBox and a third one, inactive, carries none. Counting
            // by name gives 2, not 3. Counting TextBox gives 4: Label, Lines and these two,
            // without Unseen.
            for (int i = 0; i < 2; ++i)
                into.CreateDormant("Twin", std::make_unique<Transform>(), nullptr)->AddComponent<TextBox>();
            into.CreateDormant("Twin", std::make_unique<Transform>(), nullptr)->SetActive(false);
            GameObject* manager = into.CreateDormant("Manager", std::make_unique<Transform>(), nullptr);
            // Panel was created earlier in this callback, so the reference can be set directly.
            manager->AddComponent<Probe>()->target.Reset(panel);
            return Status::Ok();
        });
        ASSERT_TRUE(engine.LoadSceneNow(0).ok());
        engine.SetInputSource(&input);
    }

    // Runs the script to its end; the frames it took.
    int64_t Run(const std::string& source) {
        // The name t.txt passed here is what the failure texts start with, followed by the line
        // number in the script.
        ScriptParse parsed = ParseScript(source, "t.txt");
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a number.
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        // Replaces the runner of an earlier Run, so its failure and exit code must be read before
        // the next call.
        runner = std::make_unique<ScriptRunner>(engine, input, log, parsed.script);
        FrameHooks hooks;
        // The loop asks this hook before a frame, and the runner's answer decides whether it
        // continues. The expected values show that a script's first command sees one finished
        // frame: Probe.count already reads 1.
        hooks.beforeFrame = [this](Engine&) { return runner->BeforeFrame(); };
        return RunHeadless(engine, {}, hooks);
    }
    // Needs a scene that contains a Probe. After a switch to Second there is none and the pointer
    // would be null.
    Probe& ManagerProbe() { return *engine.FindObjectOfType<Probe>(); }

    LogCapture log;
    Engine engine;
    ScriptedInput input;
    // Declared last so that it is destroyed first, ahead of the engine, input and log it was built
    // from.
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, PassingScriptRunsToItsEnd) {
    // Only wait and scene use up frames here; the checks between them run in the same pause
    // between two frames. After the wait the count is 1 + 60 = 61, which satisfies >59. The two
    // expect-log lines must stand in the order the messages were logged, because each searches on
    // from where the previous one matched.
    int64_t frames =
        Run("expect-text Panel/Label \"hello\"\n"
            "expect-active Manager true\n"
            "expect-active Hidden false\n"
            "expect-active Probe.target true\n"
            "expect-field Probe.target Panel\n"
            "expect-field Probe.Flag false\n"
            "wait 1\n"
            "expect-field Probe.count >59\n"
            "expect-log \"half a second\"\n"
            "expect-log after\n"
            "expect-no-log \"never\"\n"
            "expect-stored RUNNER_TEST_KEY absent\n"
            "set-stored RUNNER_TEST_KEY 5\n"
            "expect-stored RUNNER_TEST_KEY 5\n"
            "expect-stored RUNNER_TEST_KEY !4\n"
            "expect-scene 0\n"
            "scene Second\n"
            "expect-scene 1\n"
            "expect-active Other true\n");
    EXPECT_EQ(runner->exitCode(), 0) << runner->failure();
    EXPECT_TRUE(runner->done());
    EXPECT_EQ(frames, 62);  // the first frame, 60 frames of wait, the frame after the scene load
}

TEST_F(ScriptRunnerTest, FailuresNameTheLineAndWhatWasSeen) {
    struct Case {
        const char* script;
        const char* failure;
        // 1 when an expectation or a wait was not met, 2 when a command could not be carried out:
        // an unknown scene, a field that cannot be set, a bad ad setting or a spawn without a
        // loader.
        int code;
    };
    const Case cases[] = {
        {"wait 0.1\nexpect-text Panel/Label \"bye\"\n",
         "t.txt:2: expect-text Panel/Label: expected \"bye\", saw \"hello\"", 1},
        {"expect-text Panel \"x\"\n", "t.txt:1: expect-text Panel: \"Panel\" has no label", 1},
        {"expect-active Nowhere true\n", "t.txt:1: expect-active Nowhere: no object at \"Nowhere\"", 1},
        {"expect-active Panel false\n", "t.txt:1: expect-active Panel: expected false, saw true", 1},
        {"expect-field Probe.count <0\n", "t.txt:1: expect-field Probe.count: expected less than 0, saw 1",
         1},
        {"expect-field Probe.speed 1\n", "t.txt:1: expect-field Probe.speed: Probe has no field \"speed\"",
         1},
        {"expect-field Nothing.x 1\n", "t.txt:1: expect-field Nothing.x: \"Nothing\" is not a component type",
         1},
        {"expect-active Probe.count true\n",
         "t.txt:1: expect-active Probe.count: Probe.count is not a reference", 1},
        {"expect-stored RUNNER_TEST_NONE 3\n",
         "t.txt:1: expect-stored RUNNER_TEST_NONE: expected 3, saw absent", 1},
        {"expect-scene 1\n", "t.txt:1: expect-scene: expected 1, saw 0", 1},
        {"wait 1\nexpect-no-log after\n", "t.txt:2: expect-no-log: \"after\" was logged", 1},
        {"wait 1\nexpect-log after\nexpect-log \"half a second\"\n",
         "t.txt:3: expect-log: no line \"half a second\" since the previous expect-log", 1},
        {"wait-log \"never\" 0.5\n", "t.txt:1: wait-log: no line \"never\" within 0.5 s", 1},
        {"scene 7\n", "t.txt:1: scene 7 is not in the scene list", 2},
        {"expect-text-contains Panel \"bye\"\n",
         "t.txt:1: expect-text-contains Panel: no label on it or under it contains \"bye\"; saw \"hello\", "
         "\"one\\ntwo\"",
         1},
        {"expect-text-contains Panel \"secret\"\n",
         "t.txt:1: expect-text-contains Panel: no label on it or under it contains \"secret\"; saw "
         "\"hello\", "
         "\"one\\ntwo\"",
         1},
        {"expect-text-contains Piece \"x\"\n",
         "t.txt:1: expect-text-contains Piece: no label on it or under it contains \"x\", and it has no "
         "labels",
         1},
        {"expect-text-contains Nowhere \"x\"\n",
         "t.txt:1: expect-text-contains Nowhere: no object at \"Nowhere\"", 1},
        {"expect-position Piece 1 2 4 0.5\n",
         "t.txt:1: expect-position Piece: expected (1, 2, 4) within 0.5, saw (1, 2, 3) (1 away)", 1},
        {"expect-scale Piece 1 0.1\n",
         "t.txt:1: expect-scale Piece: expected 1 within 0.1, saw (0.5, 0.5, 0.5)", 1},
        {"expect-count name:Twin 3\n", "t.txt:1: expect-count name:Twin: expected 3, saw 2", 1},
        {"expect-count type:TextBox >4\n", "t.txt:1: expect-count type:TextBox: expected more than 4, saw 4",
         1},
        {"expect-count type:Nothing 0\n",
         "t.txt:1: expect-count type:Nothing: \"Nothing\" is not a component type", 1},
        {"expect-gone Panel/Label\n", "t.txt:1: expect-gone Panel/Label: it is still there (active)", 1},
        {"expect-gone Hidden\n", "t.txt:1: expect-gone Hidden: it is still there (inactive)", 1},
        {"expect-gone Probe.limit\n", "t.txt:1: expect-gone Probe.limit: Probe.limit is not a reference", 1},
        {"expect-time-scale <1\n", "t.txt:1: expect-time-scale: expected less than 1, saw 1", 1},
        {"expect-stored RUNNER_TEST_NONE >3\n",
         "t.txt:1: expect-stored RUNNER_TEST_NONE: expected more than 3 (as numbers), saw absent", 1},
        {"wait-until Probe.count 0 0.5\n",
         "t.txt:1: wait-until Probe.count: expected 0 within 0.5 s, last seen \"31\"", 1},
        {"wait-until Probe.speed 0 0.5\n", "t.txt:1: wait-until Probe.speed: Probe has no field \"speed\"",
         1},
        {"set-field Probe.speed 1\n", "t.txt:1: set-field Probe.speed: Probe has no field \"speed\"", 2},
        {"set-field Nothing.speed 1\n",
         "t.txt:1: set-field Nothing.speed: \"Nothing\" is not a component type", 2},
        {"set-field Probe.count 1\n", "t.txt:1: set-field Probe.count: Probe.count is not a designer field",
         2},
        {"set-field Probe.target \"#x\"\n",
         "t.txt:1: set-field Probe.target: Probe.target is a reference, which cannot be set", 2},
        {"set-field Probe.limit many\n",
         "t.txt:1: set-field Probe.limit: \"many\": expected an integer, got a string", 2},
        {"ad admob fillRate 2\n", "t.txt:1: ad admob fillRate: fillRate takes a share from 0 to 1", 2},
        {"ad appodeal failToOpen maybe\n", "t.txt:1: ad appodeal failToOpen: failToOpen takes true or false",
         2},
        {"spawn @templates/pieces/stone 0 0 0\n",
         "t.txt:1: spawn @templates/pieces/stone: there is no scene loader", 2},
    };
    for (const Case& c : cases) {
        // A fresh load puts the count back to 0; without it the cases that report 1 or 31 would
        // depend on how many frames earlier cases ran.
        ASSERT_TRUE(engine.LoadSceneNow(0).ok());
        // The cases that wait a second leave both Probe messages in the capture, where the log
        // commands of a later case could find them.
        log.Clear();
        Run(c.script);
        // The whole text is compared, so a change of wording in any message has to be made here
        // too.
        EXPECT_EQ(runner->failure(), c.failure) << c.script;
        EXPECT_EQ(runner->exitCode(), c.code) << c.script;
    }
}

TEST_F(ScriptRunnerTest, ReadingAndSetUpCommandsPass) {
    // The position check allows for distance: 3.05 is 0.05 away from 3, within 0.1. A name that
    // matches only an inactive object, such as Hidden, counts as 0.
    int64_t frames =
        Run("expect-text-contains Panel \"ell\"\n"
            "expect-text-contains Panel \"one\\ntwo\"\n"
            "expect-text Panel/Lines \"one\\ntwo\"\n"
            "expect-position Piece 1 2 3.05 0.1\n"
            "expect-scale Piece 0.5 0\n"
            "expect-count name:Twin 2\n"
            "expect-count name:Hidden 0\n"
            "expect-count type:TextBox 4\n"
            "expect-count type:Probe <2\n"
            "expect-gone Nowhere\n"
            "expect-time-scale 1\n"
            "wait-until Probe.count 45 10\n"
            "expect-field Probe.count 45\n"
            "set-field Probe.limit 7\n"
            "expect-field Probe.limit 7\n"
            "ad admob fillRate 0.25\n"
            "ad appodeal failToShow true\n");
    EXPECT_EQ(runner->exitCode(), 0) << runner->failure();
    // One first frame and 44 of wait-until, which stops as soon as the count reads 45 although its
    // limit is 10 s. The other commands add no frames.
    EXPECT_EQ(frames, 45);
    // The ad commands write into the settings of the engine's own ads service, so the values can
    // still be read after the script has ended. 0.25 is exact as a float, which allows the direct
    // comparison.
    EXPECT_EQ(AdsService::Of(engine).admob().settings.fillRate, 0.25f);
    EXPECT_TRUE(AdsService::Of(engine).appodeal().settings.failToShow);
}

TEST_F(ScriptRunnerTest, ExpectGoneSeesADestroyedObjectAndANoneReference) {
    // The first script is meant to fail. It shows that the reference still led to a live object
    // before the destruction below.
    Run("expect-gone Probe.target\n");
    EXPECT_EQ(runner->failure(), "t.txt:1: expect-gone Probe.target: it is still there (active)");
    if (GameObject* panel = engine.Find("Panel")) engine.Destroy(panel);
    // Label is never destroyed by name; its path is gone because its parent is. The short wait
    // lets frames pass before the reference is checked, and a reference that reads none counts as
    // gone.
    Run("expect-gone Panel\nexpect-gone Panel/Label\nwait 0.02\nexpect-gone Probe.target\n");
    EXPECT_EQ(runner->exitCode(), 0) << runner->failure();
}

TEST_F(ScriptRunnerTest, ReferenceThatTurnedMissingReadsNone) {
    if (GameObject* panel = engine.Find("Panel")) engine.Destroy(panel);
    Run("wait 0.02\nexpect-field Probe.target none\nexpect-active Probe.target true\n");
    EXPECT_EQ(runner->failure(), "t.txt:3: expect-active Probe.target: Probe.target is none");
}

TEST_F(ScriptRunnerTest, WaitCountsFramesWhateverTheTimeScale) {
    // With a scale of 0 game time stands still, so a wait measured in game time would never
    // finish.
    Time::SetTimeScale(0.0f);
    // One first frame plus 0.5 * 60 = 30 frames of wait.
    EXPECT_EQ(Run("wait 0.5\n"), 31);
    EXPECT_EQ(engine.time().time, 0.0);
}

TEST_F(ScriptRunnerTest, WaitLogStopsWaitingAtTheLine) {
    // The 5 s are only an upper limit. The message appears in update 30 and the next command runs
    // before another frame starts, so the count still reads 30.
    EXPECT_EQ(Run("wait-log \"half a second\" 5\nexpect-field Probe.count 30\n"), 30);
    EXPECT_EQ(runner->exitCode(), 0) << runner->failure();
}

TEST_F(ScriptRunnerTest, PointerCommandsTakeOneFrameEach) {
    int64_t frames =
        Run("drag 100 200\n"
            "drag-by 5 -10\n"
            "release\n"  // nothing held: no edge
            "key escape\n");
    // The first frame and one for each of the four commands, including the release that has
    // nothing to let go of.
    EXPECT_EQ(frames, 5);
    // Moving the pointer makes neither a down nor an up entry; only the escape key, read as the
    // back key, leaves a trace.
    EXPECT_EQ(ManagerProbe().pointer, std::vector<std::string>{"back"});
    // drag goes to an absolute place and drag-by adds to it: 100 + 5 and 200 - 10.
    EXPECT_EQ(input.position(), glm::vec2(105, 190));
}

}  // namespace
}  // namespace fl
