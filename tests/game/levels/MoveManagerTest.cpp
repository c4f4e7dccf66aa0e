// The move counter in a level scene: one move a throw, the last one losing the level in the same frame, Free
// Drop's moves back and free throw, and levels without a move limit.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "game/levels/LevelTestWorld.h"
#include "levels/MoveManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"

namespace fl::test {

class MoveManagerTest : public LevelTestWorld {
  protected:
    void StartLevel(int maxMoves) {
        ASSERT_TRUE(Load("Level", LevelScene(", \"maxMoves\": " + std::to_string(maxMoves))));
        ASSERT_TRUE(Click("Canvas/Objective/Close"));
        ASSERT_TRUE(MoveManager::Instance);
    }
    MoveManager& moves() { return *MoveManager::Instance; }
    const Label& label() { return *Get<Label>("Canvas/Moves"); }
    bool GameOverShown() { return Shown("Canvas/GameOver"); }
    // A throw as the slingshot reports it, and the frame it happens in.
    void Throw() {
        moves().DeductMove();
        Frame();
    }
};

TEST_F(MoveManagerTest, EachThrowCostsAMoveAndTheLastShowsTheGameOverPanelAtOnce) {
    StartLevel(3);
    EXPECT_EQ(label().text(), "Moves: 3");
    EXPECT_TRUE(label().gameObject().activeSelf());
    moves().DeductMove();
    EXPECT_EQ(label().text(), "Moves: 2");
    moves().DeductMove();
    EXPECT_EQ(label().text(), "Moves: 1");
    EXPECT_FALSE(GameOverShown());
    moves().DeductMove();
    EXPECT_EQ(label().text(), "Moves: 0");
    // Within the call, before any further frame: the thrown piece cannot land.
    EXPECT_TRUE(GameOverShown());
    EXPECT_TRUE(GameManager::IsGameOver);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // Lost: further throws cost nothing; even with the flag cleared the count stays at 0.
    moves().DeductMove();
    EXPECT_EQ(moves().currentMoves, 0);
    GameManager::IsGameOver = false;
    moves().DeductMove();
    EXPECT_EQ(moves().currentMoves, 0);
    EXPECT_EQ(label().text(), "Moves: 0");
}

TEST_F(MoveManagerTest, AThrowDuringTheGameOverCountdownCostsNoMove) {
    StartLevel(3);
    ASSERT_TRUE(GameManager::Instance);
    GameManager::Instance->StartGameOverCountdown();
    ASSERT_TRUE(GameManager::IsGameOver);
    Throw();
    EXPECT_EQ(moves().currentMoves, 3);
    GameManager::Instance->CancelGameOverCountdown();
    Throw();
    EXPECT_EQ(moves().currentMoves, 2);
}

TEST_F(MoveManagerTest, FreeDropGivesThreeMovesBackAndMakesTheNextThrowFree) {
    StartLevel(2);
    Throw();
    ASSERT_EQ(label().text(), "Moves: 1");
    // Free Drop, as the power-up performs it.
    for (int i = 0; i < 3; ++i)
        moves().RestoreMove();
    GameManager::HasFreeDrop = true;
    EXPECT_EQ(label().text(), "Moves: 4");  // above the budget: there is no upper bound
    Throw();
    EXPECT_EQ(label().text(), "Moves: 4");
    EXPECT_FALSE(GameManager::HasFreeDrop);
    Throw();
    EXPECT_EQ(label().text(), "Moves: 3");
}

TEST_F(MoveManagerTest, ALevelWithoutAMoveLimitShowsNoCounterAndNeverRunsOut) {
    StartLevel(0);
    EXPECT_EQ(label().text(), "");
    EXPECT_FALSE(label().gameObject().activeSelf());
    GameManager::HasFreeDrop = true;
    for (int i = 0; i < 12; ++i)
        Throw();
    moves().RestoreMove();
    EXPECT_EQ(moves().currentMoves, 0);
    EXPECT_EQ(label().text(), "");
    EXPECT_FALSE(label().gameObject().activeSelf());
    EXPECT_FALSE(GameOverShown());
    EXPECT_FALSE(GameManager::IsGameOver);
}

TEST_F(MoveManagerTest, ASecondCounterRemovesItselfAndTheNextLevelsCounterTakesOver) {
    StartLevel(3);
    Ref<MoveManager> first = MoveManager::Instance;
    engine.CreateObject("Another")->AddComponent<MoveManager>();
    Frame();
    EXPECT_TRUE(MoveManager::Instance == first);
    EXPECT_EQ(engine.Find("Another"), nullptr);
    EXPECT_EQ(label().text(), "Moves: 3");

    // The next level's counter claims afresh once the old one has gone with its scene.
    StartLevel(5);
    EXPECT_FALSE(first);
    EXPECT_EQ(label().text(), "Moves: 5");
    Throw();
    EXPECT_EQ(label().text(), "Moves: 4");
}

}  // namespace fl::test
