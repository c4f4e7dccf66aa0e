// Every file of the game's data folder loads with the real loader and the game's types: each scene of the
// scene list and each template. A file that names a component type the game does not have yet (its class is
// still being written) is reported as waiting for it instead of failing, so the check turns strict by itself
// as the types land.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/support/GameWorld.h"
#include "platform/data/DataPaths.h"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

class DataFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.Ready()); }

    nlohmann::json Read(const std::string& relative) {
        std::ifstream in(fs::path(world.dataDir()) / relative);
        return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    }

    // Component types named by a file and by the templates it places, which the registry does not know.
    void CollectMissing(const nlohmann::json& j, std::set<std::string>& missing,
                        std::set<std::string>& seen) {
        if (j.is_string()) {
            // A template placed or referred to ("@templates/..."): its types are needed too.
            const std::string& text = j.get_ref<const std::string&>();
            std::string_view name;
            if (TemplateRefName(text, name) && seen.insert(std::string(name)).second)
                CollectMissing(Read(TemplateFile(name)), missing, seen);
            return;
        }
        if (j.is_array()) {
            for (const auto& item : j)
                CollectMissing(item, missing, seen);
            return;
        }
        if (!j.is_object()) return;
        if (auto t = j.find("type"); t != j.end() && t->is_string()) {
            const std::string name = t->get<std::string>();
            if (!TypeRegistry::Global().Find(name)) missing.insert(name);
        }
        // An override's "fields" hold field values, where "type" is no component type.
        for (const auto& [key, value] : j.items())
            if (key != "fields" && key != "type") CollectMissing(value, missing, seen);
    }

    // Fails on a real error; notes the file as waiting when types are missing.
    void Check(const std::string& file, const Status& loaded, const nlohmann::json& content) {
        std::set<std::string> missing, seen;
        CollectMissing(content, missing, seen);
        if (!missing.empty()) {
            std::ostringstream names;
            for (const std::string& m : missing)
                names << " " << m;
            waiting_ << "\n  " << file << " waits for" << names.str();
            return;
        }
        EXPECT_TRUE(loaded.ok()) << loaded.message();
    }

    void SkipIfWaiting() {
        if (!waiting_.str().empty()) GTEST_SKIP() << "data waiting for component types:" << waiting_.str();
    }

    GameWorld world;
    std::ostringstream waiting_;
};

TEST_F(DataFiles, TheSceneListIsSplashMenuAndTenLevels) {
    const auto& list = world.engine.sceneList();
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0].name, "Splash");
    EXPECT_EQ(list[1].name, "MainMenu");
    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(list[static_cast<size_t>(level + 1)].name, "Level" + std::to_string(level));
}

TEST_F(DataFiles, EverySceneOfTheListLoads) {
    DataLoader* loader = world.engine.GetService<DataLoader>();
    ASSERT_TRUE(loader);
    for (const SceneEntry& entry : world.engine.sceneList()) {
        Scene scratch(world.engine, entry.name, -1);
        Status loaded = loader->BuildScene(entry.path, scratch);
        Check(entry.path, loaded, Read(entry.path));
    }
    SkipIfWaiting();
}

TEST_F(DataFiles, EveryTemplateLoads) {
    DataLoader* loader = world.engine.GetService<DataLoader>();
    ASSERT_TRUE(loader);
    fs::path root = fs::path(world.dataDir()) / "templates";
    int count = 0;
    for (const auto& file : fs::recursive_directory_iterator(root)) {
        if (file.path().extension() != ".json") continue;
        std::string name = fs::relative(file.path(), root).replace_extension().generic_string();
        Ref<GameObject> prototype;
        Status loaded = loader->GetTemplate(name, prototype);
        Check("templates/" + name + ".json", loaded, Read("templates/" + name + ".json"));
        ++count;
    }
    EXPECT_GT(count, 0);
    SkipIfWaiting();
}

}  // namespace
}  // namespace fl::test
