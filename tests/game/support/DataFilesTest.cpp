// Every file of the game's data folder loads with the real loader and the game's types: each scene of the
// scene list and each template.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/support/GameWorld.h"
#include "platform/data/DataPaths.h"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own headless world, and SetUp ends the test early when that world could not
// be set up. The files are then read through the engine's own DataLoader service. Load failures
// are EXPECTs, so one run reports every broken file, not just the first.
class DataFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.Ready()); }

    GameWorld world;
};

TEST_F(DataFiles, TheSceneListIsSplashMenuAndTenLevelsThenTheModes) {
    const auto& list = world.engine.sceneList();
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(list[0].name, "Splash");
    EXPECT_EQ(list[1].name, "MainMenu");
    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(list[static_cast<size_t>(level + 1)].name, "Level" + std::to_string(level));
    // After the ten levels, so that no level's number moves.
    EXPECT_EQ(list[12].name, "Endless");
    EXPECT_EQ(list[13].name, "Daily");
}

TEST_F(DataFiles, EverySceneOfTheListLoads) {
    DataLoader* loader = world.engine.GetService<DataLoader>();
    ASSERT_TRUE(loader);
    for (const SceneEntry& entry : world.engine.sceneList()) {
        Scene scratch(world.engine, entry.name, -1);
        Status loaded = loader->BuildScene(entry.path, scratch);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
    }
}

TEST_F(DataFiles, EveryTemplateLoads) {
    DataLoader* loader = world.engine.GetService<DataLoader>();
    ASSERT_TRUE(loader);
    fs::path root = fs::path(world.dataDir()) / "templates";
    int count = 0;
    for (const auto& file : fs::recursive_directory_iterator(root)) {
        if (file.path().extension() != ".json") continue;
        // The loader's name for a template: templates/pieces/stone.json becomes "pieces/stone",
        // with forward slashes on every platform.
        std::string name = fs::relative(file.path(), root).replace_extension().generic_string();
        Ref<GameObject> prototype;
        Status loaded = loader->GetTemplate(name, prototype);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        ++count;
    }
    // Without this, a folder holding no .json file would pass.
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace fl::test
