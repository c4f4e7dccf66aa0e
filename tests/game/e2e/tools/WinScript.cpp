// Writes the throws of the Level 1 win playtest (scripts/level1_win.txt). A playtest script cannot look at
// the board, so its throws are fixed in advance: this tool plays the game exactly as `flingdom --headless
// --script` does (same set-up, seed and frame step), runs the opening part of the script, then aims each
// throw at a resting piece of the current piece's tier (near the highest tier on the board, else at that
// piece itself) until a Castle is counted, and prints the whole script: opening, throws, closing part.
//
// The throws replay exactly only while physics and the level data stay as they were; after a change there,
// run it again from the repository's folder (the target is win_script, under src/game-e2e of the build):
//   win_script tests/game/e2e/tools/level1_win.head.txt tests/game/e2e/tools/level1_win.tail.txt
//       > tests/game/e2e/scripts/level1_win.txt
// "{TIME}" in the closing part becomes the timer's text at the win.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "GameHooks.h"
#include "flow/GameManager.h"
#include "launch/BallSpawner.h"
#include "levels/LevelManager.h"
#include "merge/MergeOnContact.h"
#include "platform/app/ScenePaths.h"
#include "platform/app/Script.h"
#include "platform/app/ScriptRunner.h"
#include "platform/app/SetUp.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Label.h"

namespace fl {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kMaxThrows = 150;
const glm::vec3 kRest{0.0f, 4.0f, -8.0f};  // the slingshot's rest point (templates/slingshot.json)

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Tier(const GameObject& piece) {
    static const char* tiers[] = {"Stone", "Hut", "House", "Tower", "Keep", "Castle"};
    std::string name = MergeOnContact::TierName(piece.name());
    for (int i = 0; i < 6; ++i)
        if (name == tiers[i]) return i + 1;
    return 0;
}

// A number as the script writes it: to the millimetre, trailing zeros dropped.
std::string Num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    std::string text = buffer;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}
// The point as the script will read it back, so the run here and the replay move the pointer alike.
glm::vec3 AsWritten(const glm::vec3& v, std::string& text) {
    glm::vec3 out;
    text.clear();
    for (int i = 0; i < 3; ++i) {
        std::string n = Num(v[i]);
        std::from_chars(n.data(), n.data() + n.size(), out[i]);
        text += (i ? " " : "") + n;
    }
    return out;
}

class Player {
  public:
    explicit Player(uint32_t seed) : engine_(EngineSettings{seed}) {
        Log::SetConsoleEnabled(false);
        engine_.MakeCurrent();
        AppSettings app;
        app.seed = seed;
        app.saveDir = (std::filesystem::temp_directory_path() / "fl-win-script").string();
        std::filesystem::remove_all(app.saveDir);
        status_ = SetUpEngine(engine_, app, GameHooks());
        engine_.SetInputSource(&input_);
    }

    bool Start(const std::string& opening, std::string& why) {
        if (!status_.ok() || !(status_ = engine_.LoadSceneNow(0)).ok()) {
            why = status_.message();
            return false;
        }
        ScriptParse parsed = ParseScript(opening, "opening");
        if (!parsed.ok()) {
            why = parsed.error;
            return false;
        }
        ScriptRunner runner(engine_, input_, log_, std::move(parsed.script));
        while (runner.BeforeFrame())
            engine_.Frame(kStep);
        why = runner.failure();
        return why.empty();
    }

    // Plays throws until a Castle is counted; the script lines of every frame it ran.
    bool PlayToWin(std::string& lines) {
        for (int n = 1; n <= kMaxThrows; ++n) {
            if (!LevelManager::Instance || GameManager::IsGameOver) return false;
            if (LevelManager::Instance->currentWinPieces >= 1) return true;
            auto* spawner = engine_.FindObjectOfType<BallSpawner>();
            while (spawner && !spawner->currentBallInstance) {
                Wait(6, lines);
                spawner = engine_.FindObjectOfType<BallSpawner>();
            }
            if (!spawner) return false;
            Throw(*spawner, n, lines);
        }
        return false;
    }

    std::string TimerText() {
        GameObject* timer = engine_.Find("Canvas/HUD/TopBar/TimerText");
        Label* label = timer ? timer->GetComponent<Label>() : nullptr;
        return label ? label->text() : "";
    }

  private:
    void Wait(int frames, std::string& lines) {
        for (int i = 0; i < frames; ++i)
            engine_.Frame(kStep);
        lines += "wait " + Num(static_cast<float>(frames) * kStep) + "\n";  // whole frames, read back exactly
    }
    void Input(const InputFrame& event) {
        input_.Push(event);
        engine_.Frame(kStep);
    }

    // Where to send the current piece: a resting piece of its own tier nearest to the highest piece on the
    // board (so that what grows out of the merges keeps meeting), else that highest piece.
    glm::vec3 Target(const BallSpawner& spawner, int tier) {
        const GameObject* current = spawner.currentBallInstance.get();
        const GameObject* next = spawner.nextBallInstance.get();
        glm::vec3 anchor(0.0f, 0.5f, 3.0f);
        int best = 0;
        std::vector<glm::vec3> same;
        for (MergeOnContact* piece : engine_.FindObjectsOfType<MergeOnContact>()) {
            GameObject& g = piece->gameObject();
            if (&g == current || &g == next) continue;
            int t = Tier(g);
            glm::vec3 at = g.transform().position();
            if (t > best && t < 6) best = t, anchor = at;
            Rigidbody* body = g.GetComponent<Rigidbody>();
            bool resting = body && !body->isKinematic() && glm::length(body->velocity()) < 0.5f;
            if (t == tier && resting && at.z > -2.5f) same.push_back(at);
        }
        if (same.empty()) return anchor;
        return *std::min_element(same.begin(), same.end(), [&](const glm::vec3& a, const glm::vec3& b) {
            return glm::distance(a, anchor) < glm::distance(b, anchor);
        });
    }

    void Throw(BallSpawner& spawner, int n, std::string& lines) {
        GameObject& piece = *spawner.currentBallInstance;
        glm::vec3 target = Target(spawner, Tier(piece));
        // A pull of p throws the piece level at 10 p m/s from the held point, p behind the rest point
        // (docs/levels.md); it falls from the rest height to the target's in t seconds.
        float t = std::sqrt(2.0f * (kRest.y - std::max(target.y, 0.3f)) / 9.81f);
        glm::vec3 flat(target.x - kRest.x, 0.0f, target.z - kRest.z);
        float distance = glm::length(flat);
        glm::vec3 dir = distance > 1e-3f ? flat / distance : glm::vec3(0, 0, 1);
        float pull = std::clamp(distance / (10.0f * t - 1.0f), 0.15f, 2.0f);
        glm::vec3 held = kRest - dir * pull;
        glm::vec3 half = (kRest + held) * 0.5f;

        std::string why;
        lines += "# throw " + std::to_string(n) + ": " + MergeOnContact::TierName(piece.name()) + "\n";
        lines += "press BallSpawner.currentBallInstance\n";
        Input({.move = true, .to = ScreenPointOf(piece, why).value_or(glm::vec2(0.0f)), .press = true});
        for (const glm::vec3& point : {half, held}) {
            std::string text;
            glm::vec3 at = AsWritten(point, text);
            lines += "drag-world " + text + "\n";
            Input({.move = true, .to = WorldToScreen(at, why).value_or(glm::vec2(0.0f))});
        }
        lines += "release\n";
        Input({.release = true});
        Wait(78, lines);  // the next piece comes up 1.2 s after the throw
    }

    LogCapture log_;
    Engine engine_;
    ScriptedInput input_;
    Status status_;
};

int Main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: win_script OPENING.txt CLOSING.txt > level1_win.txt\n";
        return 2;
    }
    std::string opening = ReadFile(argv[1]), closing = ReadFile(argv[2]);
    Player player(1);
    std::string why, throws;
    if (!player.Start(opening, why)) {
        std::cerr << "win_script: the opening failed: " << why << "\n";
        return 1;
    }
    if (!player.PlayToWin(throws)) {
        std::cerr << "win_script: no Castle within " << kMaxThrows << " throws\n";
        return 1;
    }
    const std::string key = "{TIME}";
    for (size_t at = closing.find(key); at != std::string::npos; at = closing.find(key))
        closing.replace(at, key.size(), player.TimerText());
    std::cout << opening << throws << closing;
    return 0;
}

}  // namespace
}  // namespace fl

int main(int argc, char** argv) {
    return fl::Main(argc, argv);
}
