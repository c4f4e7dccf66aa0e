// The per-user save folder as the XDG base directory rules find it, from the environment the game is given.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/app/SetUp.h"

namespace fl {
namespace {

// Sets (or, with nullopt, unsets) a variable for the test's length.
class Env {
  public:
    Env(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~Env() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PerUserFolder, FollowsTheXdgRulesAndFallsBackToThePasswordDatabasesHome) {
    const passwd* me = getpwuid(getuid());
    ASSERT_TRUE(me && me->pw_dir && me->pw_dir[0] == '/');
    const std::string fromPasswd = std::string(me->pw_dir) + "/.local/share/Flingdom/Flingdom/";
    // Paths under a scratch folder: a folder finder that makes what it finds makes nothing elsewhere.
    const std::string scratch =
        std::filesystem::temp_directory_path() / ("fl-per-user-" + std::to_string(getpid()));
    const std::string data = scratch + "/data", home = scratch + "/home";
    const std::string fromHome = home + "/.local/share/Flingdom/Flingdom/";
    struct Case {
        std::optional<std::string> data, home;
        std::string expected;
    } cases[] = {
        {data, home, data + "/Flingdom/Flingdom/"},
        {"", home, fromHome},
        {"relative/data", home, fromHome},
        {std::nullopt, home, fromHome},
        {std::nullopt, std::nullopt, fromPasswd},
        {"", "relative/home", fromPasswd},
        {"relative", "", fromPasswd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        Env data("XDG_DATA_HOME", c.data), home("HOME", c.home);
        EXPECT_EQ(PerUserFolder("Flingdom"), c.expected);
    }
    std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace fl
