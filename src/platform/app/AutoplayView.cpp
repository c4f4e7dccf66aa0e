/*
 * Turns the running game into plain snapshots for a player to act on, looking components up by
 * type name in the TypeRegistry instead of linking to the game's classes. Find picks a component.
 * Field, Target and Number read through it as text, object or number, while Flag reads a static of
 * the type itself. ReadMenu and ReadLevel gather these into one view. The helpers at the top parse
 * the shown text back into values. A name that isn't registered or isn't in the scenes gives a
 * fallback, not an error. The views hold raw object pointers, so a view mustn't outlive the
 * objects it was read from.
 */
#include "platform/app/AutoplayView.h"

#include <algorithm>
#include <cstdlib>
#include <typeindex>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Selectable.h"

namespace fl {
namespace {

// Removes each "(Clone)" wherever it stands, then trims whitespace at both ends, so
// "Hut(Clone)(Clone) " gives "Hut". Pieces and templates both pass through here, which is what
// lets their names be compared as tiers.
std::string TierOf(std::string name) {
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;)
        name.erase(at, 7);
    size_t first = name.find_first_not_of(" \t\r\n");
    // Nothing is left when the name was blank or only clone marks; without this exit, substr would
    // be called with npos and throw.
    if (first == std::string::npos) return "";
    size_t last = name.find_last_not_of(" \t\r\n");
    return name.substr(first, last - first + 1);
}

// Matches the exact dynamic type: a component of a derived class isn't found under its base's
// type. The first match in component order wins, and the object keeps ownership of it.
const Component* ComponentOf(const GameObject& object, const ComponentType& type) {
    for (const auto& c : object.components())
        if (std::type_index(typeid(*c)) == type.type) return c.get();
    return nullptr;
}

// Null stands for a missing component, type or field, for a field that has no resolver, and for
// whatever the resolver itself returns as null; callers can't tell these apart.
GameObject* Resolve(const Component* c, const ComponentType* type, std::string_view field) {
    if (!c || !type) return nullptr;
    const FieldInfo* f = type->FindField(field);
    return f && f->resolve ? f->resolve(*c) : nullptr;
}

// No value means the field couldn't be read, which is distinct from a field that shows as an empty
// string.
std::optional<std::string> Show(const Component* c, const ComponentType* type, std::string_view field) {
    if (!c || !type) return std::nullopt;
    const FieldInfo* f = type->FindField(field);
    if (!f || !f->show) return std::nullopt;
    return f->show(*c);
}

// An unreadable field counts as false, and only the exact text "true" counts as true.
bool ShowsTrue(const std::optional<std::string>& s) {
    return s && *s == "true";
}

// Reads the leading number and ignores what follows it, so "12 s" gives 12. When strtof consumes
// nothing, end stays at the start of the text and the fallback is returned.
float ToNumber(const std::optional<std::string>& s, float fallback) {
    if (!s) return fallback;
    char* end = nullptr;
    float v = std::strtof(s->c_str(), &end);
    return end == s->c_str() ? fallback : v;
}

// "(x, y, z)" as the registry shows a vector.
std::optional<glm::vec3> ToVector(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    glm::vec3 v;
    // Needs all three numbers: sscanf returns how many it converted, so "(1, 2)" gives none. The
    // closing bracket isn't checked, because it comes after the last conversion.
    if (std::sscanf(s->c_str(), "(%f, %f, %f)", &v.x, &v.y, &v.z) != 3) return std::nullopt;
    return v;
}

// A layer mask as the registry shows it: "Everything", "Nothing", or its layers by name or number.
uint32_t ToMask(const std::optional<std::string>& s) {
    // A mask that can't be read is treated as all layers, not as none.
    if (!s || *s == "Everything") return kAllLayers;
    uint32_t mask = 0;
    for (size_t at = 0; at < s->size();) {
        // The last item has no separator after it, so find returns npos and min cuts it to the
        // text's length. For "UI, 8" the items are 0 to 2 and 4 to 5, and then at becomes 7 and
        // ends the loop.
        size_t end = std::min(s->find(", ", at), s->size());
        std::string layer = s->substr(at, end - at);
        // Digits alone are taken as a layer number and other text as a layer name; "Nothing" adds
        // no bits.
        if (!layer.empty() && layer.find_first_not_of("0123456789") == std::string::npos)
            mask |= Layers::Mask(std::stoi(layer));
        else if (layer != "Nothing")
            mask |= LayerMask::GetMask({layer}).value;
        at = end + 2;
    }
    return mask;
}

// The tier chain: from each launchable template, follow nextPrefab up to a piece without one.
std::vector<std::string> TierChain(const Component* spawner, const ComponentType* spawnerType,
                                   const ComponentType* merge) {
    std::vector<std::string> chain;
    if (!spawner || !merge) return chain;
    const FieldInfo* prefabs = spawnerType->FindField("ballPrefabs");
    const FieldInfo* next = merge->FindField("nextPrefab");
    if (!prefabs || !next || !next->resolve) return chain;
    // The launchable templates by name, in the spawner's order, shown as "[Stone, Hut, House]".
    std::string list = prefabs->show(*spawner);
    std::vector<std::string> launchable;
    // Starts past the opening bracket and cuts at each comma or the closing bracket. In "[Stone,
    // Hut]" the cuts fall at 6 and 11; the second piece is " Hut", and TierOf trims the space.
    for (size_t at = 1; at < list.size();) {
        size_t end = list.find_first_of(",]", at);
        if (end == std::string::npos) break;
        std::string name = TierOf(list.substr(at, end - at));
        if (!name.empty() && name != "none") launchable.push_back(name);
        at = end + 1;
    }
    // The lowest launchable tier is the one no other launchable template leads to; the chain is followed
    // through the templates themselves, which live in the engine's template scene.
    Engine& engine = Engine::Current();
    // Accepts only root templates that carry the merge component. The object's raw name is
    // compared, without TierOf, so a template with a clone mark in its name isn't matched.
    auto templateNamed = [&](const std::string& name) -> GameObject* {
        for (const auto& o : engine.templateScene().objects())
            if (!o->transform().parent() && o->name() == name && ComponentOf(*o, *merge)) return o.get();
        return nullptr;
    };
    for (const std::string& start : launchable) {
        std::vector<std::string> candidate;
        // The limit of 32 ends the walk when nextPrefab leads back to an earlier template, which
        // would otherwise loop forever.
        for (GameObject* t = templateNamed(start); t && candidate.size() < 32;) {
            candidate.push_back(TierOf(t->name()));
            const Component* c = ComponentOf(*t, *merge);
            // A piece without the merge component ends the chain, but its name has already been
            // added, so it still counts as the top tier.
            t = c ? next->resolve(*c) : nullptr;
        }
        // The longest walk wins: if Stone leads to Hut and Hut to House, starting at Stone gives
        // three tiers and starting at Hut gives two. On a tie the earlier launchable stays.
        if (candidate.size() > chain.size()) chain = std::move(candidate);
    }
    return chain;
}

// Rank 0 is the start of the chain, and -1 marks a tier that isn't in it.
int RankOf(const std::vector<std::string>& chain, const std::string& tier) {
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == tier) return static_cast<int>(i);
    return -1;
}

// Copies a piece's state at this moment. Without a Rigidbody or SphereCollider, the fields they
// would fill keep the defaults of PieceView.
PieceView Piece(GameObject& object, const Component& merge, const ComponentType& mergeType,
                const std::vector<std::string>& chain) {
    PieceView p;
    p.object = &object;
    p.id = object.instanceId();
    p.tier = TierOf(object.name());
    p.rank = RankOf(chain, p.tier);
    p.position = object.transform().position();
    if (auto* rb = object.GetComponent<Rigidbody>()) {
        p.velocity = rb->velocity();
        p.kinematic = rb->isKinematic();
        p.mass = rb->mass();
    }
    if (auto* sphere = object.GetComponent<SphereCollider>()) {
        glm::vec3 s = object.transform().lossyScale();
        // Takes the largest axis by absolute value, so a mirrored or uneven scale still gives a
        // positive radius that covers the widest axis: radius 0.5 at scale (1, 2, -3) gives 1.5.
        p.radius = sphere->radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    }
    p.merging = ShowsTrue(Show(&merge, &mergeType, "hasMerged"));
    return p;
}

}  // namespace

// An object without a Selectable passes as soon as it is active and not queued for destruction;
// with one, the control's own answer decides.
bool Pressable(const GameObject* object) {
    if (!object || !object->activeInHierarchy() || object->destroyQueued()) return false;
    if (auto* control = object->GetComponent<Selectable>()) return control->IsInteractable();
    return true;
}

// Searches the active scene and then the persistent one, and returns the first match on an active
// object. Failing that it returns the first inactive match, so a caller that needs a visible
// object must check that itself.
const Component* AutoplayView::Find(std::string_view typeName) const {
    const ComponentType* type = TypeRegistry::Global().Find(typeName);
    if (!type) return nullptr;
    const Component* inactive = nullptr;
    for (Scene* scene : {&engine_.activeScene(), &engine_.persistentScene()})
        for (const auto& object : scene->objects()) {
            if (object->destroyQueued()) continue;
            if (const Component* c = ComponentOf(*object, *type)) {
                if (object->activeInHierarchy()) return c;
                // Only remembered, not returned, because an active match may still follow, even in
                // the persistent scene.
                if (!inactive) inactive = c;
            }
        }
    return inactive;
}

std::optional<std::string> AutoplayView::Field(std::string_view type, std::string_view field) const {
    return Show(Find(type), TypeRegistry::Global().Find(type), field);
}

GameObject* AutoplayView::Target(std::string_view type, std::string_view field) const {
    return Resolve(Find(type), TypeRegistry::Global().Find(type), field);
}

// Reads a static, so it works with no instance in any scene. An unknown type or name reads as
// false.
bool AutoplayView::Flag(std::string_view type, std::string_view name) const {
    const ComponentType* t = TypeRegistry::Global().Find(type);
    const StaticInfo* s = t ? t->FindStatic(name) : nullptr;
    return s && s->show() == "true";
}

float AutoplayView::Number(std::string_view type, std::string_view field, float fallback) const {
    return ToNumber(Field(type, field), fallback);
}

MenuView AutoplayView::ReadMenu() const {
    MenuView m;
    // Find may hand back an inactive or hidden component, so the panel is reported only when it is
    // really active.
    if (const Component* age = Find("Age"))
        if (age->gameObject().activeInHierarchy() && !age->gameObject().destroyQueued())
            m.agePanel = &age->gameObject();
    m.playButton = Target("MainMenu", "playButton");
    return m;
}

LevelView AutoplayView::ReadLevel() const {
    LevelView v;
    const Component* level = Find("LevelManager");
    // Without a level manager the rest would be meaningless, so the view goes back with its
    // defaults and present unset.
    if (!level) return v;
    v.present = true;
    v.id = level->instanceId();
    v.title = Field("LevelManager", "levelTitle").value_or("");
    v.timed = ShowsTrue(Field("LevelManager", "isTimedLevel"));
    v.timeLimit = Number("GameManager", "maxGameTime", 0.0f);
    v.elapsed = Number("GameManager", "elapsedTime", 0.0f);
    // A maxMoves of 0, or one that can't be read, means the level has no move limit.
    v.movesLimited = Number("LevelManager", "maxMoves", 0.0f) > 0;
    v.movesLeft = static_cast<int>(Number("MoveManager", "currentMoves", 0.0f));
    v.winPieces = static_cast<int>(Number("LevelManager", "currentWinPieces", 0.0f));
    v.winPiecesRequired = static_cast<int>(Number("LevelManager", "winPiecesRequired", 1.0f));
    // Counts uses only while the matching enable field is true: a count of 3 with the field false
    // gives 0.
    auto uses = [&](const char* enabled, const char* count) {
        return ShowsTrue(Field("LevelManager", enabled)) ? static_cast<int>(Number("LevelManager", count, 0))
                                                         : 0;
    };
    v.freeSmash = uses("enableSmash", "currentSmashUses");
    v.freeSwap = uses("enableSwap", "currentSwapUses");
    v.freeDrop = uses("enableFreeDrop", "currentFreeDropUses");
    v.coins = static_cast<int>(Number("ScoreManager", "currentScore", 0.0f));
    v.paused = Flag("GameManager", "IsPaused");
    v.gameOver = Flag("GameManager", "IsGameOver");
    v.smashActive = ShowsTrue(Field("PowerUpManager", "isSmashActive"));
    v.ballLayer = ToMask(Field("PowerUpManager", "ballLayer"));
    v.winShown = ShowsTrue(Field("CoinWinEffect", "_winPanelShown"));
    v.freeDropPending = Flag("GameManager", "HasFreeDrop");

    v.objectivePanel = Target("LevelManager", "objectivePanel");
    v.closeObjective = Target("LevelManager", "closeObjectiveButton");
    v.pausePanel = Target("GameManager", "pausePanel");
    v.pauseButton = Target("GameManager", "pauseButton");
    v.resumeButton = Target("GameManager", "resumeButton");
    v.menuButton = Target("GameManager", "menuButton");
    v.gameOverPanel = Target("GameManager", "gameOverPanel");
    v.retryButton = Target("GameManager", "retryButton");
    v.winPanel = Target("CoinWinEffect", "winPanel");
    v.nextButton = Target("CoinWinEffect", "nextLevelButton");
    v.adConsentPanel = Target("AdConsentPrompt", "panel");
    v.adConsentWatch = Target("AdConsentPrompt", "watchButton");
    v.smashButton = Target("LevelManager", "smashButton");
    v.swapButton = Target("LevelManager", "swapButton");
    v.freeDropButton = Target("LevelManager", "freeDropButton");
    v.skipButton = Target("PowerUpManager", "skipButton");

    if (Find("SlingshotNoRigidbody")) {
        SlingshotView& s = v.slingshot;
        s.present = true;
        s.holding = Target("SlingshotNoRigidbody", "ballRb") != nullptr;
        s.dragging = ShowsTrue(Field("SlingshotNoRigidbody", "isDragging"));
        // Each setting that can't be read keeps the default already in the view.
        s.rest = ToVector(Field("SlingshotNoRigidbody", "dragCenter")).value_or(s.rest);
        s.maxStretch = Number("SlingshotNoRigidbody", "maxStretch", s.maxStretch);
        s.shootForce = Number("SlingshotNoRigidbody", "shootForce", s.shootForce);
    }

    const ComponentType* mergeType = TypeRegistry::Global().Find("MergeOnContact");
    const ComponentType* spawnerType = TypeRegistry::Global().Find("BallSpawner");
    if (!mergeType) return v;
    const Component* spawner = Find("BallSpawner");
    // Must come before the pieces are read, since Piece looks its rank up in this chain.
    v.tiers = TierChain(spawner, spawnerType, mergeType);
    GameObject* current = Resolve(spawner, spawnerType, "currentBallInstance");
    GameObject* next = Resolve(spawner, spawnerType, "nextBallInstance");
    for (const auto& object : engine_.activeScene().objects()) {
        if (object->destroyQueued() || !object->activeInHierarchy()) continue;
        const Component* merge = ComponentOf(*object, *mergeType);
        if (!merge) continue;
        PieceView piece = Piece(*object, *merge, *mergeType, v.tiers);
        // The loaded piece and the next one are recognised by identity first, so neither lands on
        // the board as a target. They are kept even with a disabled merge component, while a board
        // piece needs it enabled.
        if (object.get() == current)
            v.current = piece;
        else if (object.get() == next)
            v.next = piece;
        else if (merge->enabled())
            v.board.push_back(piece);
    }
    return v;
}

}  // namespace fl
