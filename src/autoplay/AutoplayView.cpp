#include "autoplay/AutoplayView.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "ads/Age.h"
#include "economy/AdConsentPrompt.h"
#include "economy/CoinWinEffect.h"
#include "economy/PowerUpManager.h"
#include "economy/ScoreManager.h"
#include "flow/GameBoundary.h"
#include "flow/GameManager.h"
#include "hud/LossPanel.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "levels/LevelManager.h"
#include "levels/MainMenu.h"
#include "levels/MoveManager.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"

namespace fl {
namespace {

// Reduces an object's name to its tier, so that a template and its copies compare equal: "
// Plum(Clone)(Clone) " becomes "Plum". A name with nothing else in it gives an empty string.
std::string TierOf(std::string name) {
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;)
        name.erase(at, 7);
    size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    size_t last = name.find_last_not_of(" \t\r\n");
    return name.substr(first, last - first + 1);
}

// The object's component of exactly type T (not a subclass), or nullptr.
template <class T>
const T* ComponentOf(const GameObject& object) {
    for (const auto& c : object.components()) {
        const Component& component = *c;
        // The exact match of the dynamic type is also what makes the static_cast valid.
        if (typeid(component) == typeid(T)) return static_cast<const T*>(&component);
    }
    return nullptr;
}

// The object a reference names (a component's own object), or nullptr when it is missing.
template <class T>
GameObject* ObjectOf(const Ref<T>& ref) {
    // Tested first because a component's gameObject() can't be asked of a missing reference. The
    // result is a bare pointer that doesn't keep the object alive.
    if (!ref) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return ref.get();
    else
        return &ref->gameObject();
}

// The tier chain: from each launchable template, follow nextPrefab up to a piece without one.
std::vector<std::string> TierChain(const BallSpawner* spawner) {
    std::vector<std::string> chain;
    if (!spawner) return chain;
    // The lowest launchable tier is the one no other launchable template leads to: the longest chain.
    for (const Ref<GameObject>& start : spawner->ballPrefabs) {
        // Empty slots and templates that can't merge start no chain.
        if (!start || !ComponentOf<MergeOnContact>(*start)) continue;
        std::vector<std::string> candidate;
        // The cap of 32 ends the walk if the nextPrefab links ever form a loop.
        for (GameObject* t = start.get(); t && candidate.size() < 32;) {
            candidate.push_back(TierOf(t->name()));
            const MergeOnContact* merge = ComponentOf<MergeOnContact>(*t);
            t = merge ? merge->nextPrefab.get() : nullptr;
        }
        // Only a strictly longer chain replaces the best, so the first of equals stays. With A
        // leading to B and B to C, and templates listed B, A, C, the lengths are 2, 3 and 1, and
        // A's chain wins.
        if (candidate.size() > chain.size()) chain = std::move(candidate);
    }
    return chain;
}

// The rank is the place in the chain, 0 for the lowest tier, and -1 for a name the chain doesn't
// hold.
int RankOf(const std::vector<std::string>& chain, const std::string& tier) {
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == tier) return static_cast<int>(i);
    return -1;
}

PieceView Piece(GameObject& object, const MergeOnContact& merge, const std::vector<std::string>& chain) {
    PieceView p;
    p.object = &object;
    p.id = object.instanceId();
    p.tier = TierOf(object.name());
    p.rank = RankOf(chain, p.tier);
    p.position = object.transform().position();
    // Without a Rigidbody the velocity, kinematic flag and mass keep the view's defaults, and
    // likewise the radius without a sphere.
    if (auto* rb = object.GetComponent<Rigidbody>()) {
        p.velocity = rb->velocity();
        p.kinematic = rb->isKinematic();
        p.mass = rb->mass();
    }
    if (auto* sphere = object.GetComponent<SphereCollider>()) {
        glm::vec3 s = object.transform().lossyScale();
        // The largest axis sets the world radius, and abs keeps a mirrored scale from making it
        // negative: radius 0.5 at scale (1, -2, 1) gives 1.0.
        p.radius = sphere->radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    }
    p.merging = merge.hasMerged;
    return p;
}

}  // namespace

bool Pressable(const GameObject* object) {
    if (!object || !object->activeInHierarchy() || object->destroyQueued()) return false;
    // An object with no Selectable has no interactable state to ask about, so being active is
    // enough.
    if (auto* control = object->GetComponent<Selectable>()) return control->IsInteractable();
    return true;
}

template <class T>
const T* AutoplayView::Find() const {
    // An active match in either scene beats an inactive one, which is kept only as a fallback.
    // Callers therefore can't take a found component to be on screen.
    const T* inactive = nullptr;
    for (Scene* scene : {&engine_.activeScene(), &engine_.persistentScene()})
        for (const auto& object : scene->objects()) {
            if (object->destroyQueued()) continue;
            if (const T* c = ComponentOf<T>(*object)) {
                if (object->activeInHierarchy()) return c;
                if (!inactive) inactive = c;
            }
        }
    return inactive;
}

MenuView AutoplayView::ReadMenu() const {
    MenuView m;
    if (const Age* age = Find<Age>())
        if (age->gameObject().activeInHierarchy() && !age->gameObject().destroyQueued())
            m.agePanel = &age->gameObject();
    if (const MainMenu* menu = Find<MainMenu>()) m.playButton = ObjectOf(menu->playButton);
    return m;
}

LevelView AutoplayView::ReadLevel() const {
    LevelView v;
    const LevelManager* level = Find<LevelManager>();
    // No LevelManager means no level: the view goes back with present still false, and its other
    // fields mean nothing.
    if (!level) return v;
    v.present = true;
    v.id = level->instanceId();
    v.title = level->levelTitle;
    v.timed = level->isTimedLevel;
    v.movesLimited = level->maxMoves > 0;
    v.winPieces = level->currentWinPieces;
    v.winPiecesRequired = level->winPiecesRequired;
    // A power-up the level has switched off reports no free uses, whatever its counter holds.
    v.freeSmash = level->enableSmash ? level->currentSmashUses : 0;
    v.freeSwap = level->enableSwap ? level->currentSwapUses : 0;
    v.freeDrop = level->enableFreeDrop ? level->currentFreeDropUses : 0;
    v.objectivePanel = ObjectOf(level->objectivePanel);
    v.closeObjective = ObjectOf(level->closeObjectiveButton);
    v.smashButton = ObjectOf(level->smashButton);
    v.swapButton = ObjectOf(level->swapButton);
    v.freeDropButton = ObjectOf(level->freeDropButton);

    // These flags are static, so they are read even when no GameManager is found.
    v.paused = GameManager::IsPaused;
    v.gameOver = GameManager::IsGameOver;
    v.freeDropPending = GameManager::HasFreeDrop;
    if (const GameManager* game = Find<GameManager>()) {
        v.timeLimit = game->maxGameTime;
        v.elapsed = game->elapsedTime;
        v.pausePanel = ObjectOf(game->pausePanel);
        v.pauseButton = ObjectOf(game->pauseButton);
        v.resumeButton = ObjectOf(game->resumeButton);
        v.menuButton = ObjectOf(game->menuButton);
        v.gameOverPanel = ObjectOf(game->gameOverPanel);
        v.retryButton = ObjectOf(game->retryButton);
    }
    if (const MoveManager* moves = Find<MoveManager>()) v.movesLeft = moves->currentMoves;
    if (const ScoreManager* score = Find<ScoreManager>()) v.coins = score->currentScore;
    if (const PowerUpManager* powerUps = Find<PowerUpManager>()) {
        v.smashActive = powerUps->isSmashActive;
        v.ballLayer = powerUps->ballLayer.value;
        v.skipButton = ObjectOf(powerUps->skipButton);
    }
    if (const CoinWinEffect* win = Find<CoinWinEffect>()) {
        v.winShown = win->winPanelShown();
        v.winPanel = ObjectOf(win->winPanel);
        v.nextButton = ObjectOf(win->nextLevelButton);
    }
    if (const LossPanel* loss = Find<LossPanel>()) {
        v.continueButton = ObjectOf(loss->continueButton);
        v.continuePrompt = loss->continuePrompt.get();
        // The loss panel's message being visible is taken as the sign that the Continue was
        // refused.
        v.continueRefused = loss->messageText && loss->messageText->gameObject().activeInHierarchy();
    }
    if (const AdConsentPrompt* question = Find<AdConsentPrompt>()) {
        v.adConsentPanel = ObjectOf(question->panel);
        v.adConsentWatch = ObjectOf(question->watchButton);
    }

    if (const SlingshotNoRigidbody* slingshot = Find<SlingshotNoRigidbody>()) {
        SlingshotView& s = v.slingshot;
        s.present = true;
        s.holding = static_cast<bool>(slingshot->ballRb);
        s.dragging = slingshot->isDragging;
        s.rest = slingshot->AnchorMidpoint();
        s.maxStretch = slingshot->maxStretch;
        s.shootForce = slingshot->shootForce;
    }

    if (const GameBoundary* boundary = Find<GameBoundary>())
        v.dangerZone = boundary->gameObject().GetComponent<Collider>();

    const BallSpawner* spawner = Find<BallSpawner>();
    // Must come before the piece loop, which ranks every piece against this chain. A missing
    // spawner gives an empty chain, and all ranks are then -1.
    v.tiers = TierChain(spawner);
    if (spawner)
        for (const Ref<GameObject>& prefab : spawner->ballPrefabs)
            if (const MergeOnContact* merge = prefab ? ComponentOf<MergeOnContact>(*prefab) : nullptr) {
                // The first template with a MergeOnContact supplies the height for the whole
                // level; later ones aren't consulted.
                v.stuckHeight = merge->stuckYThreshold;
                break;
            }
    // Either pointer may be null, which matches no object in the loop, so that slot of the view
    // stays unset.
    GameObject* current = spawner ? spawner->currentBallInstance.get() : nullptr;
    GameObject* next = spawner ? spawner->nextBallInstance.get() : nullptr;
    // Only the active scene is searched for pieces, unlike the managers above.
    for (const auto& object : engine_.activeScene().objects()) {
        if (object->destroyQueued() || !object->activeInHierarchy()) continue;
        const MergeOnContact* merge = ComponentOf<MergeOnContact>(*object);
        if (!merge) continue;
        PieceView piece = Piece(*object, *merge, v.tiers);
        // The spawner's two pieces are told apart by identity before the enabled check, so they
        // are reported even with merging disabled and never land on the board list. Any other
        // piece needs an enabled MergeOnContact to count as on the board. One that has already
        // merged is still listed, with its merging flag set.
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
