// The game manager in a level scene: set-up, the time limit, pause and the back key, the game-over countdown
// and panel, retry and menu, and the app losing focus.
#include <string>
#include <vector>

#include "FlowWorld.h"
#include "ads/MultipleAdsManager.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"

namespace fl::test {
namespace {

using GameManagerTest = FlowWorld;

// The texts a label showed, one entry per run of frames with the same text, with the run's length.
struct TextRun {
    std::string text;
    // Counts samples, starting at 1 for the sample that first showed the text, so no run has a
    // length of zero.
    int frames;
};

// The flags are static and outlive a scene, so the test sets all three to true before loading.
// With their default values the checks below would pass even if set-up never wrote them.
TEST_F(GameManagerTest, SetUpClearsLeftoverFlagsHidesPanelsAndResumes) {
    GameManager::IsPaused = true;
    GameManager::IsGameOver = true;
    GameManager::HasFreeDrop = true;
    LoadLevel();

    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_FALSE(GameManager::IsGameOver);
    EXPECT_FALSE(GameManager::HasFreeDrop);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(gm().isGameStarted);
    for (const char* panel :
         {"Canvas/PausePanel", "Canvas/Blur", "Canvas/GameOverPanel", "Canvas/HUD/CountdownText"})
        EXPECT_FALSE(Shown(panel)) << panel;
    // An assertion rather than an expectation, because the raycast check below dereferences the
    // group and must not run on a null reference.
    ASSERT_TRUE(gm().pauseCanvasGroup);
    EXPECT_EQ(gm().pauseCanvasGroup.get(), Find("Canvas/PausePanel")->GetComponent<CanvasGroup>());
    EXPECT_FALSE(gm().pauseCanvasGroup->blocksRaycasts());
}

TEST_F(GameManagerTest, SecondManagerRemovesItselfAndTouchesNothingAndTheReloadedLevelsTakesOver) {
    // The hook has to be in place before LoadLevel, so that the level comes up with two managers
    // competing for GameManager::Instance.
    parts.extra = [](Scene& s) {
        auto* second =
            s.CreateDormant("Second", std::make_unique<Transform>(), nullptr)->AddComponent<GameManager>();
        second->countdownDuration = 1.0f;
    };
    LoadLevel();
    EXPECT_EQ(gm().gameObject().name(), "GameManager");
    EXPECT_EQ(Find("Second"), nullptr);
    // One click, one pause: the second manager bound no handler of its own.
    ClickButton("Canvas/HUD/PauseButton");
    EXPECT_TRUE(GameManager::IsPaused);
    // The listener count is checked as well as the effect, because a stray second handler need not
    // leave a visible trace in the pause flag.
    EXPECT_EQ(Find("Canvas/HUD/PauseButton")->GetComponent<Button>()->onClick().listenerCount(), 1u);

    // The claim lasts only as long as its scene: the reloaded level's own manager takes over and sets up.
    Ref<GameManager> old = GameManager::Instance;
    ASSERT_TRUE(engine.LoadSceneNow(kLevelScene).ok());
    Frame();
    // A Ref reads as null once its object is destroyed, so this shows that the old manager went
    // with its scene. A raw pointer could not tell.
    EXPECT_FALSE(old);
    ASSERT_TRUE(GameManager::Instance);
    EXPECT_EQ(gm().gameObject().name(), "GameManager");
    EXPECT_EQ(Find("Second"), nullptr);
    EXPECT_FALSE(GameManager::IsPaused) << "the new manager's set-up resumed play";
    // Clicking the reloaded button shows that the new manager bound its own handlers, not just
    // that it took over Instance.
    ClickButton("Canvas/HUD/PauseButton");
    EXPECT_TRUE(GameManager::IsPaused);
}

TEST_F(GameManagerTest, TimerCountsUpAndLosesInTheFrameTheLimitIsReached) {
    LoadLevel();
    gm().SetTimeLimit(3.0f);
    EXPECT_TRUE(Shown("Canvas/HUD/TimerText"));
    EXPECT_TRUE(Shown("Canvas/HUD/TimerFrame"));

    std::vector<std::string> texts;
    int frame = FramesUntil([&] {
        std::string t = Text("Canvas/HUD/TimerText");
        // Only changes are recorded, so 180 frames shrink to four entries. A label that jumped
        // back, say from 2 to 1, would add an entry and fail the comparison below.
        if (texts.empty() || texts.back() != t) texts.push_back(t);
        return Shown("Canvas/GameOverPanel");
    });
    EXPECT_EQ(frame, 180);  // 3 s of 1/60 s frames, not one later
    EXPECT_EQ(texts, (std::vector<std::string>{"Time: 0", "Time: 1", "Time: 2", "Time: 3"}));
    EXPECT_TRUE(GameManager::IsGameOver);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown("Canvas/Blur"));
    EXPECT_FALSE(Shown("Canvas/HUD/TimerText"));
}

TEST_F(GameManagerTest, NoTimeLimitHidesTheTimer) {
    LoadLevel();
    gm().SetTimeLimit(0.0f);
    // 120 frames are 2 s, so a clock that ran without a limit would show about 2 in elapsedTime.
    // The check below asks for exactly zero, as nothing may be added at all.
    Frames(120);
    EXPECT_FALSE(Shown("Canvas/HUD/TimerText"));
    EXPECT_FALSE(Shown("Canvas/HUD/TimerFrame"));
    EXPECT_EQ(gm().elapsedTime, 0.0f);
    EXPECT_FALSE(GameManager::IsGameOver);
}

TEST_F(GameManagerTest, StopTimerKeepsTheLabelAndTheLevelCannotBeLostOnTime) {
    LoadLevel();
    gm().SetTimeLimit(2.0f);
    // 90 frames are 1.5 s. The label shows whole seconds rounded down, so it stands in the middle
    // of "Time: 1", where a small rounding error in the sum cannot change the text.
    Frames(90);
    gm().StopTimer();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Timer stopped by external request (Win Condition)."));
    // Had the clock gone on, it would now stand at 1.5 + 2 = 3.5 s, well past the limit of 2 s,
    // and the level would be lost.
    Frames(120);
    EXPECT_EQ(Text("Canvas/HUD/TimerText"), "Time: 1");
    EXPECT_TRUE(Shown("Canvas/HUD/TimerText"));
    EXPECT_FALSE(GameManager::IsGameOver);
}

// Each way of holding play leaves elapsedTime where it was; the clock goes on from there afterwards.
TEST_F(GameManagerTest, TimeIsHeldWhilePausedBehindAPanelAndDuringTheCountdown) {
    struct Hold {
        const char* name;
        std::function<void(FlowWorld&)> begin, end;
    };
    const std::vector<Hold> holds = {
        {"pause button", [](FlowWorld& w) { w.ClickButton("Canvas/HUD/PauseButton"); },
         [](FlowWorld& w) { w.ClickButton("Canvas/PausePanel/Resume"); }},
        {"objective panel",
         [](FlowWorld&) {
             // The time scale and the flag are set directly, so play is held without the pause
             // panel. The end step has to undo both.
             Time::SetTimeScale(0.0f);
             GameManager::SetPauseState(true);
         },
         [](FlowWorld&) {
             Time::SetTimeScale(1.0f);
             GameManager::SetPauseState(false);
         }},
        {"countdown", [](FlowWorld& w) { w.gm().StartGameOverCountdown(); },
         [](FlowWorld& w) { w.gm().CancelGameOverCountdown(); }},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.name);
        // Every case loads the level afresh, so the clock starts at zero and nothing left by the
        // previous hold can affect the next one.
        LoadLevel();
        gm().SetTimeLimit(100.0f);
        Frames(60);
        float before = gm().elapsedTime;
        // Sixty steps of 1/60 s do not add up to exactly 1 in floats, hence the tolerance. The
        // check during the hold is exact instead, because a held clock must not change by even one
        // step.
        EXPECT_NEAR(before, 1.0f, 1e-4f);
        hold.begin(*this);
        // 2 s is long enough for a running clock to show, yet shorter than the 5 s countdown, so
        // in the countdown case there is still something to cancel.
        Frames(120);
        EXPECT_EQ(gm().elapsedTime, before);
        hold.end(*this);
        EXPECT_FALSE(GameManager::IsPaused);
        EXPECT_FALSE(GameManager::IsGameOver);
        Frames(60);
        EXPECT_NEAR(gm().elapsedTime, 2.0f, 1e-4f);
        EXPECT_TRUE(Shown("Canvas/HUD/TimerText"));
    }
}

TEST_F(GameManagerTest, PauseAndResumeThroughButtonsAndTheBackKey) {
    LoadLevel();
    Back();
    EXPECT_TRUE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    EXPECT_TRUE(Shown("Canvas/Blur"));
    // The group's raycast blocking has to follow the panel: on while it is up, and off again after
    // the resume below.
    EXPECT_TRUE(gm().pauseCanvasGroup->blocksRaycasts());
    Back();
    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    EXPECT_FALSE(Shown("Canvas/Blur"));
    EXPECT_FALSE(gm().pauseCanvasGroup->blocksRaycasts());

    ClickButton("Canvas/HUD/PauseButton");
    EXPECT_TRUE(GameManager::IsPaused);
    ClickButton("Canvas/PausePanel/Resume");
    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, BackKeyAndPauseButtonLeaveTheObjectivePanelsPauseAlone) {
    LoadLevel();
    // Builds a pause that the pause panel did not start: the flag is set and time stands still,
    // but Canvas/PausePanel stays hidden. Neither input below may end it or open the pause panel
    // on top.
    Time::SetTimeScale(0.0f);
    GameManager::SetPauseState(true);
    gm().SetBlurPanelActive(true);
    Back();
    ClickButton("Canvas/HUD/PauseButton");
    EXPECT_TRUE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown("Canvas/Blur"));
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
}

TEST_F(GameManagerTest, CountdownShowsTheSecondsThenGameOverThenThePanel) {
    LoadLevel();
    // Without a limit the timer label would be hidden anyway, and the checks that the countdown
    // hides it would prove nothing.
    gm().SetTimeLimit(60.0f);
    gm().StartGameOverCountdown();
    EXPECT_TRUE(GameManager::IsGameOver);
    EXPECT_FALSE(Shown("Canvas/HUD/TimerText"));
    EXPECT_FALSE(Shown("Canvas/HUD/TimerFrame"));
    EXPECT_TRUE(Shown("Canvas/HUD/CountdownText"));
    // The first number is written inside the call.
    std::vector<TextRun> runs = {{Text("Canvas/HUD/CountdownText"), 1}};
    // Samples the label once per frame and either lengthens the last run or opens a new one. The
    // list already holds the text written by the call itself, so the first run includes one sample
    // taken before any frame.
    int frames = FramesUntil([&] {
        std::string t = Text("Canvas/HUD/CountdownText");
        if (runs.back().text == t)
            ++runs.back().frames;
        else
            runs.push_back({t, 1});
        return Shown("Canvas/GameOverPanel");
    });
    // 5 s of numbers and 0.5 s of "Game Over!", give or take the frame the float sum lands in.
    EXPECT_NEAR(frames, 330, 2);
    // The loop below indexes six runs, so a different number has to end the test here.
    ASSERT_EQ(runs.size(), 6u);
    const char* expected[] = {"Game Over in: 5", "Game Over in: 4", "Game Over in: 3",
                              "Game Over in: 2", "Game Over in: 1", "Game Over!"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(runs[i].text, expected[i]);
        // Five numbers of 60 frames and the closing text of 30 make 5 * 60 + 30 = 330, the total
        // checked above.
        EXPECT_NEAR(runs[i].frames, i < 5 ? 60 : 30, 2) << expected[i];
    }
    EXPECT_FALSE(Shown("Canvas/HUD/CountdownText"));
    EXPECT_TRUE(Shown("Canvas/Blur"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(GameManager::IsGameOver);
}

TEST_F(GameManagerTest, CancelStopsTheCountdownWhileCountingAndDuringGameOverButNotAfter) {
    struct Case {
        int framesBeforeCancel;
        bool cancels;
    };
    // 2 s in: counting; 5.2 s in: "Game Over!"; 6 s in: the panel is up.
    for (Case c : {Case{120, true}, Case{312, true}, Case{360, false}}) {
        SCOPED_TRACE(c.framesBeforeCancel);
        LoadLevel();
        gm().SetTimeLimit(60.0f);
        gm().StartGameOverCountdown();
        Frames(c.framesBeforeCancel);
        gm().CancelGameOverCountdown();
        // A successful cancel takes back the game-over flag that the start had set. Once the panel
        // is up, the call leaves the flag alone.
        EXPECT_EQ(GameManager::IsGameOver, !c.cancels);
        // 10 s is longer than the whole 5.5 s countdown, so one that survived the cancel would
        // raise the panel by now. It is also far below the 60 s limit, so the panel cannot come
        // from a loss on time.
        Frames(600);
        EXPECT_EQ(Shown("Canvas/GameOverPanel"), !c.cancels);
        EXPECT_EQ(Shown("Canvas/HUD/TimerText"), c.cancels);
        EXPECT_FALSE(Shown("Canvas/HUD/CountdownText"));
    }
}

TEST_F(GameManagerTest, SecondStartDoesNotRestartARunningCountdown) {
    LoadLevel();
    gm().StartGameOverCountdown();
    // 150 frames are 2.5 s, in the middle of the third number (5 until 1 s, 4 until 2 s, 3 until 3
    // s). A restart would write 5 again inside the call, so no frame is needed before reading the
    // label.
    Frames(150);
    gm().StartGameOverCountdown();
    EXPECT_EQ(Text("Canvas/HUD/CountdownText"), "Game Over in: 3");
}

TEST_F(GameManagerTest, CountdownWithoutALabelRunsSilentlyAndCannotBeCancelled) {
    parts.countdownText = false;
    LoadLevel();
    gm().StartGameOverCountdown();
    Frames(120);
    // Without a label this call has no effect: the flag stays set and the panel still comes at the
    // usual end of the numbers.
    gm().CancelGameOverCountdown();
    EXPECT_TRUE(GameManager::IsGameOver);
    int frames = FramesUntil([&] { return Shown("Canvas/GameOverPanel"); });
    EXPECT_NEAR(frames + 120, 300, 2);  // no half second of "Game Over!"
}

TEST_F(GameManagerTest, CountdownOfZeroGoesStraightToGameOver) {
    parts.countdownDuration = 0.0f;
    LoadLevel();
    gm().StartGameOverCountdown();
    // Read before any frame has run: with no seconds to count, the call itself writes the closing
    // text.
    EXPECT_EQ(Text("Canvas/HUD/CountdownText"), "Game Over!");
    EXPECT_NEAR(FramesUntil([&] { return Shown("Canvas/GameOverPanel"); }), 30, 1);
}

TEST_F(GameManagerTest, PauseFreezesTheCountdownAndResumeContinuesIt) {
    LoadLevel();
    gm().StartGameOverCountdown();
    Frames(90);
    EXPECT_EQ(Text("Canvas/HUD/CountdownText"), "Game Over in: 4");
    ClickButton("Canvas/HUD/PauseButton");
    // 10 s of frames would finish the countdown almost twice over if it ignored the pause.
    Frames(600);
    EXPECT_EQ(Text("Canvas/HUD/CountdownText"), "Game Over in: 4");
    EXPECT_FALSE(Shown("Canvas/GameOverPanel"));
    ClickButton("Canvas/PausePanel/Resume");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Shown("Canvas/Blur")) << "the blur stays while the game is over";
    // Together with the 90 frames before the pause this makes 120, or 2 s of counting, where the
    // label moves from 4 to 3. The 600 paused frames do not count.
    Frames(30);
    EXPECT_EQ(Text("Canvas/HUD/CountdownText"), "Game Over in: 3");
}

TEST_F(GameManagerTest, BackKeyIsIgnoredDuringTheCountdownAndTheGameOverPanel) {
    LoadLevel();
    gm().StartGameOverCountdown();
    Back();
    EXPECT_FALSE(GameManager::IsPaused);
    // Brings the panel up directly instead of waiting for the countdown to run out.
    gm().ShowGameOverPanel(false);
    Back();
    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));

    // The pause button still pauses; resuming keeps the lost game frozen behind its panel.
    ClickButton("Canvas/HUD/PauseButton");
    EXPECT_TRUE(GameManager::IsPaused);
    ClickButton("Canvas/HUD/PauseButton");
    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_TRUE(Shown("Canvas/Blur"));
    EXPECT_TRUE(Shown("Canvas/GameOverPanel"));
    // Resuming restores the time scale to 1 during the countdown, but not once the panel is up, or
    // the level would play on behind it.
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(GameManagerTest, MissingGameOverPanelIsLoggedAndTheGameStaysFrozen) {
    parts.gameOverPanel = false;
    LoadLevel();
    gm().ShowGameOverPanel(false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Game Over Panel is not assigned!"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(Shown("Canvas/Blur"));
}

// With an ad router the reload is its continuation; with none in use it comes at once, as without a router.
TEST_F(GameManagerTest, RetryReloadsTheLevelAndTheNewManagerClearsTheFlags) {
    for (bool withRouter : {false, true}) {
        SCOPED_TRACE(withRouter);
        // Captured by value, because the hook stays in parts after this iteration's loop variable
        // is gone.
        parts.extra = [withRouter](Scene& s) {
            if (withRouter)
                s.CreateDormant("Ads", std::make_unique<Transform>(), nullptr)
                    ->AddComponent<MultipleAdsManager>();
        };
        LoadLevel();
        // Confirms that each pass really runs in the set-up it is named for, since the
        // expectations after it are the same for both.
        EXPECT_EQ(static_cast<bool>(MultipleAdsManager::Instance), withRouter);
        GameManager* first = &gm();
        gm().ShowGameOverPanel(false);
        // Set just before leaving, so that the new manager's set-up has something to clear. The
        // click itself resets the other two flags and the time scale, before the load takes place.
        GameManager::HasFreeDrop = true;
        ClickButton("Canvas/GameOverPanel/Retry");
        EXPECT_FALSE(GameManager::IsGameOver);
        EXPECT_FALSE(GameManager::IsPaused);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        Frames(2);  // the load at the end of the frame, then the new manager's set-up
        EXPECT_EQ(SceneManager::activeSceneIndex(), kLevelScene);
        ASSERT_TRUE(GameManager::Instance);
        EXPECT_NE(GameManager::Instance.get(), first);
        EXPECT_FALSE(GameManager::HasFreeDrop);
        EXPECT_FALSE(Shown("Canvas/GameOverPanel"));
    }
}

TEST_F(GameManagerTest, MenuLoadsTheMainMenuAndLogsWhenItIsMissing) {
    LoadLevel();
    ClickButton("Canvas/HUD/PauseButton");
    ClickButton("Canvas/PausePanel/Menu");
    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);

    // Takes effect with the LoadLevel that follows, which gives a level with no main menu to go
    // to.
    parts.withMenuScene = false;
    LoadLevel();
    GameManager::HasFreeDrop = true;
    gm().ShowGameOverPanel(false);
    gm().GoToMenu();
    Frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), kLevelScene);
    EXPECT_FALSE(GameManager::IsGameOver);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The flag is cleared by a manager's set-up, so its survival also shows that the failed load
    // did not quietly reload the level.
    EXPECT_TRUE(GameManager::HasFreeDrop);
    std::vector<LogLine> lines = log.Lines();
    // Calling back() on an empty vector is undefined, so an empty log must stop the test first.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, LogLevel::Error);
    // rfind with position 0 can match only at the start, so this is a prefix test. The loader's
    // own error text follows the prefix and is left open.
    EXPECT_EQ(lines.back().text.rfind(
                  "Failed to load scene 'MainMenu'. Make sure it's added to Build Settings! Error: ", 0),
              0u)
        << lines.back().text;
}

TEST_F(GameManagerTest, ExitQuits) {
    LoadLevel();
    ClickButton("Canvas/PausePanel/Exit");
    // Quitting is only a request that the engine records, which is why the test can go on and read
    // it.
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(GameManagerTest, LosingFocusPausesUnlessPausedOrLost) {
    LoadLevel();
    engine.NotifyApplicationPause(true);
    EXPECT_TRUE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Regaining focus does not resume: the player has to press Resume, as the next click does.
    engine.NotifyApplicationPause(false);
    EXPECT_TRUE(Shown("Canvas/PausePanel")) << "coming back shows the pause panel";
    ClickButton("Canvas/PausePanel/Resume");

    // During the countdown too, so the player does not lose while away.
    gm().StartGameOverCountdown();
    engine.NotifyApplicationPause(true);
    EXPECT_TRUE(GameManager::IsPaused);
    ClickButton("Canvas/PausePanel/Resume");
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // With the level lost and the panel up, losing focus must change nothing, or the pause panel
    // would cover Retry and Menu.
    gm().ShowGameOverPanel(false);
    engine.NotifyApplicationPause(true);
    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
}

}  // namespace
}  // namespace fl::test
