/*
 * Turns a JSON text into layer names, ignored layer pairs and the trigger setting of queries.
 * LoadPhysicsSettings reads the file and hands its text to ApplyPhysicsSettings, which works in
 * two passes: the first checks the keys and gathers values, the second sets the names and resolves
 * the pairs through them. The matrix and the trigger setting change only once nothing can fail any
 * more, and a bad pair puts the old names back.
 */
#include "platform/physics/PhysicsSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"

namespace fl {
namespace {

using nlohmann::json;

// A layer named by number or by name; -1 when it is neither.
int LayerOf(const json& j) {
    // Only JSON integers count as numbers: 9 gives 9, while 32 and 9.0 both give -1.
    if (j.is_number_integer()) {
        auto n = j.get<int64_t>();
        return n >= 0 && n < kLayerCount ? static_cast<int>(n) : -1;
    }
    if (j.is_string()) return Layers::FromName(j.get<std::string>());
    return -1;
}

}  // namespace

Status LoadPhysicsSettings(const std::string& path) {
    std::error_code ec;
    // A missing file succeeds without touching the collision matrix, unlike a file holding just
    // {}, which resets it.
    if (!std::filesystem::exists(path, ec)) return Status::Ok();
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::Fail("Physics settings " + path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return ApplyPhysicsSettings(text.str(), path);
}

Status ApplyPhysicsSettings(const std::string& text, const std::string& where) {
    // The false turns exceptions off, so bad or empty text comes back as a discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Status::Fail("Physics settings " + where + ": not valid JSON");
    if (!doc.is_object()) return Status::Fail("Physics settings " + where + ": expected an object");
    auto fail = [&](const std::string& at, const std::string& what) {
        return Status::Fail("Physics settings " + where + ", " + at + ": " + what);
    };

    // Check everything before changing anything, so a bad file leaves the settings as they were.
    std::vector<std::pair<int, std::string>> names;
    // Starts from the current value, so a text without the key leaves it unchanged.
    bool hitTriggers = Physics::queriesHitTriggers;
    for (const auto& [key, value] : doc.items()) {
        if (key == "layers") {
            if (!value.is_object()) return fail(key, "expected an object of layer number to name");
            for (const auto& [number, name] : value.items()) {
                int layer = -1;
                try {
                    size_t used = 0;
                    layer = std::stoi(number, &used);
                    // The whole key must be a number: "8x" parses as 8 but uses one of two
                    // characters, so it is refused. A key such as "Ball" throws and leaves layer
                    // at -1.
                    if (used != number.size()) layer = -1;
                } catch (const std::exception&) {
                }
                if (layer < 0 || layer >= kLayerCount)
                    return fail(key + "." + number, "not a layer number from 0 to 31");
                if (!name.is_string()) return fail(key + "." + number, "expected a name");
                names.emplace_back(layer, name.get<std::string>());
            }
        } else if (key == "ignoreCollisions") {
            // Only the outer type is checked here, since the pairs may use names that have not
            // been set yet.
            if (!value.is_array()) return fail(key, "expected a list of layer pairs");
        } else if (key == "queriesHitTriggers") {
            if (!value.is_boolean()) return fail(key, "expected true or false");
            hitTriggers = value.get<bool>();
        } else {
            return fail(key, "unknown setting");
        }
    }
    // Names first: the pairs may use them.
    std::vector<std::string> oldNames;
    // Saved for all layers, because a bad pair below must undo names that are already set.
    for (int i = 0; i < kLayerCount; ++i)
        oldNames.push_back(Layers::Name(i));
    for (const auto& [layer, name] : names)
        Layers::SetName(layer, name);
    std::vector<std::pair<int, int>> ignored;
    if (auto it = doc.find("ignoreCollisions"); it != doc.end()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& pair = (*it)[i];
            std::string at = "ignoreCollisions[" + std::to_string(i) + "]";
            // Anything but an array of exactly two gives -1 for both sides and ends in the error
            // below.
            int a = pair.is_array() && pair.size() == 2 ? LayerOf(pair[0]) : -1;
            int b = pair.is_array() && pair.size() == 2 ? LayerOf(pair[1]) : -1;
            if (a < 0 || b < 0) {
                for (int l = 0; l < kLayerCount; ++l)
                    Layers::SetName(l, oldNames[static_cast<size_t>(l)]);
                return fail(at, "expected two layers, each a number from 0 to 31 or a layer name");
            }
            ignored.emplace_back(a, b);
        }
    }
    // Pairs from an earlier load or from code are dropped here, so only those of this text remain
    // ignored.
    Physics::ResetLayerCollisions();
    for (const auto& [a, b] : ignored)
        Physics::IgnoreLayerCollision(a, b);
    Physics::queriesHitTriggers = hitTriggers;
    return Status::Ok();
}

}  // namespace fl
