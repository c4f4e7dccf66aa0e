#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Events.h"

namespace fl::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

std::vector<std::string> heard;

class Sparks;
class Chime;
class Echo;

struct Bump {
    int n = 0;
    using HeardBy = fl::HeardBy<Sparks, Chime, Echo>;
};
struct Answer {
    int n = 0;
    using HeardBy = fl::HeardBy<Chime>;
};

class Sparks : public Component {
  public:
    std::string name = "sparks";
    void Awake() override { Events::Listen(*this, &Sparks::OnBump); }
    void OnBump(const Bump& b) { heard.push_back(name + ":" + std::to_string(b.n)); }
};

class Chime : public Component {
  public:
    void Awake() override {
        Events::Listen(*this, &Chime::OnBump);
        Events::Listen(*this, &Chime::OnAnswer);
    }
    void OnBump(const Bump& b) {
        heard.push_back("chime:" + std::to_string(b.n));
        if (b.n == 1) Events::Publish(Answer{b.n});
    }
    void OnAnswer(const Answer& a) { heard.push_back("answer:" + std::to_string(a.n)); }
};

// Answers every bump with another: a loop the channel must bound.
class Echo : public Component {
  public:
    void Awake() override { Events::Listen(*this, &Echo::OnBump); }
    void OnBump(const Bump& b) {
        heard.push_back("echo");
        Events::Publish(Bump{b.n + 1});
    }
};

// Publishes from the fixed step and from Update, and records what had been heard by then.
class Publisher : public Component {
  public:
    bool inFixedStep = false;
    bool inUpdate = false;
    size_t heardAtUpdate = 0;
    void FixedUpdate() override {
        if (inFixedStep) Events::Publish(Bump{7});
    }
    void Update() override {
        heardAtUpdate = heard.size();
        if (inUpdate) Events::Publish(Bump{8});
    }
};

class EventsTest : public ::testing::Test {
  protected:
    void SetUp() override { heard.clear(); }
    void Frame() { engine.Frame(kStep); }
    template <class C>
    C* Make(const char* name) {
        return engine.CreateObject(name)->AddComponent<C>();
    }
    Engine engine;
};

TEST_F(EventsTest, ListenersHearAtTheNextDispatchPointInTheOrderTheEventNamesNotTheOrderTheySubscribed) {
    Make<Chime>("chime");
    Make<Sparks>("first sparks");
    Make<Sparks>("second sparks")->name = "sparks2";
    auto* publisher = Make<Publisher>("publisher");

    Events::Publish(Bump{3});
    EXPECT_TRUE(heard.empty()) << "publishing calls no listener";
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"sparks:3", "sparks2:3", "chime:3"}))
        << "Sparks before Chime as the event names them; copies of Sparks as they subscribed";
    EXPECT_EQ(publisher->heardAtUpdate, 0u) << "delivered after the frame's Update, not before it";

    // Published inside a physics step: heard once the step's callbacks and the frame's Update are over.
    heard.clear();
    publisher->inFixedStep = true;
    for (int i = 0; i < 3 && heard.empty(); ++i)
        Frame();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(publisher->heardAtUpdate, 0u);
    EXPECT_EQ(heard.front(), "sparks:7");
    publisher->inFixedStep = false;

    // Published in Update: heard in the same frame.
    heard.clear();
    publisher->inUpdate = true;
    Frame();
    publisher->inUpdate = false;
    EXPECT_EQ(heard, (std::vector<std::string>{"sparks:8", "sparks2:8", "chime:8"}));
}

TEST_F(EventsTest, DisabledListenersAreSkippedDestroyedOnesDroppedAndAnswersComeAtTheSameDispatchPoint) {
    auto* sparks = Make<Sparks>("sparks");
    auto* chime = Make<Chime>("chime");

    sparks->SetEnabled(false);
    Events::Publish(Bump{1});
    Events::Publish(Bump{2});
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"chime:1", "chime:2", "answer:1"}))
        << "the answer to the first bump comes after the bumps already queued, in the same frame";

    heard.clear();
    sparks->SetEnabled(true);
    chime->gameObject().SetActive(false);
    Events::Publish(Bump{4});
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"sparks:4"})) << "an inactive object hears nothing";

    heard.clear();
    engine.Destroy(&sparks->gameObject());
    Frame();
    Events::Publish(Bump{5});
    Frame();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Events::Of(engine).pendingCount(), 0u);
}

TEST_F(EventsTest, AListenerThatAnswersEveryEventWithAnotherCannotStallTheFrame) {
    Make<Echo>("echo");
    Frame();
    Events::Publish(Bump{0});
    Events& events = Events::Of(engine);
    events.OnDispatchPoint();
    EXPECT_EQ(heard.size(), 16u) << "a bounded number of rounds at one dispatch point";
    EXPECT_EQ(events.pendingCount(), 1u) << "the rest waits";
    events.OnDispatchPoint();
    EXPECT_EQ(heard.size(), 32u) << "and is delivered at the next one, not lost";
}

}  // namespace
}  // namespace fl::test
