#include "autoplay/AutoplayBot.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "autoplay/AutoplayAim.h"
#include "levels/EndlessScore.h"
#include "platform/ads/AdLayout.h"
#include "platform/ads/AdsService.h"
#include "platform/app/CommandLine.h"
#include "platform/app/ScenePaths.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Slider.h"

namespace fl {
namespace {

constexpr int kPowerUpCost = 5;           // what a paid Smash, Swap or Free Drop costs
constexpr int kSkipCost = 10;             // Skip, paid from the wallet
constexpr int kSmashesPerLevel = 3;       // beyond the free uses, coins or ads are spent up to this many
constexpr double kSettleSeconds = 2.5;    // longest wait after a throw for the board to come to rest
constexpr double kNoPieceSeconds = 20.0;  // an empty slingshot for this long is a stuck level
constexpr int kFastDragFrames = 8;
constexpr double kThinkSeconds[2] = {1.5, 3.5};  // a person's pause before a throw, from the piece's arrival
constexpr double kDragSeconds[2] = {0.25, 0.5};  // and the drag itself
constexpr int kHoldFrames = 4;                   // the finger rests at full pull before letting go
constexpr double kSkipAnswerSeconds = 2.0;       // a skip's scene change or ad comes within this
constexpr int kContinuePresses = 3;     // a Continue pressed this often without an ad is given up for Retry
constexpr float kPathAboveRest = 2.0f;  // a thrown piece's centre never rises more than this above the rest
constexpr size_t kCrowdedBoard = 8;     // pieces on the board
constexpr double kOutsideLevelSeconds = 120.0;  // splash, age prompt, menu and ads take a few seconds

bool AdRewarded(AdFormat f) {
    return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

bool Resting(const std::vector<PieceView>& board) {
    return std::all_of(board.begin(), board.end(),
                       [](const PieceView& p) { return p.kinematic || glm::length(p.velocity) < 0.3f; });
}

ThrowModel ModelFor(const SlingshotView& s, const PieceView& piece) {
    ThrowModel m;
    m.rest = s.rest;
    m.shootForce = s.shootForce;
    m.maxStretch = s.maxStretch;
    m.mass = piece.mass;
    m.radius = piece.radius;
    return m;
}

// A screen point where the camera's ray meets `piece` before anything else on `layers`: its middle, or a
// point towards its rim when a piece in front hides the middle.
std::optional<glm::vec2> VisiblePoint(const PieceView& piece, uint32_t layers) {
    Camera* camera = Camera::main();
    if (!camera || !piece.object) return std::nullopt;
    glm::vec3 centre = camera->WorldToScreenPoint(piece.position);
    if (centre.z <= 0) return std::nullopt;
    glm::vec3 rim = camera->WorldToScreenPoint(piece.position + glm::vec3(piece.radius, 0.0f, 0.0f));
    float reach = 0.7f * glm::length(glm::vec2(rim) - glm::vec2(centre));
    const glm::vec2 offsets[] = {{0, 0}, {0, 1}, {1, 0}, {-1, 0}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}};
    for (glm::vec2 o : offsets) {
        glm::vec2 at = glm::vec2(centre) + o * reach;
        Ray ray = camera->ScreenPointToRay(glm::vec3(at, 0.0f));
        RaycastHit hit;
        if (Physics::Raycast(ray.origin, ray.direction, hit, Physics::kInfinity, layers) && hit.transform &&
            &hit.transform->gameObject() == piece.object)
            return at;
    }
    return std::nullopt;
}

// A collider in world space, and the corners of the box around it.
Obstacle WorldShape(const Collider& c, glm::vec3& low, glm::vec3& high) {
    const Transform& t = c.gameObject().transform();
    glm::vec3 scale = glm::abs(t.lossyScale());
    Obstacle o;
    ColliderShape shape = c.shape();
    glm::vec3 centre = t.TransformPoint(c.center());
    if (shape.kind == ColliderShape::Kind::Box) {
        o.box = true;
        o.centre = centre;
        o.rotation = t.rotation();
        o.halfExtents = 0.5f * shape.size * scale;
        glm::mat3 turn = glm::mat3_cast(o.rotation);
        glm::vec3 extent(0.0f);
        for (int axis = 0; axis < 3; ++axis)
            extent += glm::abs(turn[axis]) * o.halfExtents[axis];
        low = centre - extent;
        high = centre + extent;
    } else {
        o.a = o.b = centre;
        if (shape.kind == ColliderShape::Kind::Sphere) {
            o.radius = shape.radius * std::max({scale.x, scale.y, scale.z});
        } else {
            int axis = std::clamp(shape.direction, 0, 2);
            o.radius = shape.radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            float half = std::max(0.0f, 0.5f * shape.height * scale[axis] - o.radius);
            glm::vec3 along(0.0f);
            along[axis] = 1.0f;
            along = t.rotation() * along;
            o.a = centre - along * half;
            o.b = centre + along * half;
        }
        low = glm::min(o.a, o.b) - o.radius;
        high = glm::max(o.a, o.b) + o.radius;
    }
    return o;
}

// The stage's fixed, solid colliders in world space, for the throw model. Read once a level: they never move.
// Those a throw cannot reach are left out, as the model would test each of them at every step of every
// candidate path: the floor under the board, the walls at and beyond its edges, the barriers high above.
std::vector<Obstacle> StageObstacles(const Scene& scene, const BoardBounds& bounds, float highestReach) {
    std::vector<Collider*> colliders;
    scene.CollectObjectsOfType(colliders);
    std::vector<Obstacle> out;
    for (const Collider* c : colliders) {
        if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        glm::vec3 low, high;
        Obstacle o = WorldShape(*c, low, high);
        constexpr float kEdge = 0.01f;
        bool outside = high.y <= kEdge || low.y >= highestReach || high.x <= bounds.minX + kEdge ||
                       low.x >= bounds.maxX - kEdge || low.z >= bounds.maxZ - kEdge ||
                       high.z <= bounds.minZ + kEdge;
        if (!outside) out.push_back(o);
    }
    return out;
}

bool HasPartnerThrow(const LevelView& level, const BoardBounds& bounds, const PieceView& piece) {
    auto choice = ChooseThrow(ModelFor(level.slingshot, piece), bounds, piece.rank, level.board);
    return choice && choice->targetId != 0;
}

}  // namespace

AutoplayBot::AutoplayBot(Engine& engine, ScriptedInput& input, AutoplaySettings settings)
    : engine_(engine),
      input_(input),
      settings_(std::move(settings)),
      view_(engine),
      started_(std::chrono::steady_clock::now()),
      random_((settings_.seed * 2654435761u) | 1u) {}

AutoplayBot::~AutoplayBot() = default;

double AutoplayBot::Draw(double lo, double hi) {
    // xorshift32: tiny, and the same numbers on every platform and standard library.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return lo + (hi - lo) * (random_ / 4294967296.0);
}

double AutoplayBot::gameTime() const {
    return engine_.time().time;
}

void AutoplayBot::Print(const std::string& line) const {
    std::cout << line << std::endl;
}

void AutoplayBot::Error(const std::string& what) {
    ++errors_;
    std::string where = level_ && !levelEnded_
                            ? level_->title + " (scene " + std::to_string(level_->scene) + ")"
                            : "scene " + std::to_string(engine_.activeScene().buildIndex());
    Print("bot: error in " + where + ": " + what);
}

bool AutoplayBot::BeforeFrame() {
    if (done_) return false;
    if (settings_.maxMinutes > 0 && std::chrono::steady_clock::now() - started_ >=
                                        std::chrono::duration<double>(settings_.maxMinutes * 60)) {
        char line[64];
        std::snprintf(line, sizeof line, "bot: the run's %g minutes are up", settings_.maxMinutes);
        Print(line);
        done_ = true;
        return false;
    }
    if (input_.pending() == 0) Act();
    return true;
}

void AutoplayBot::AfterFrame() {
    for (const LogLine& line : log_.TakeLines())
        if (line.level == LogLevel::Error && !ExpectedErrorLine(line.text))
            Error("error logged: " + line.text);
    Observe();
    if (Totals(results_, errors_).levels >= settings_.levels) done_ = true;
}

void AutoplayBot::FrameFailed(const std::string& what) {
    Error("a frame threw: " + what);
    done_ = true;
}

void AutoplayBot::Finish() {
    if (finished_) return;
    finished_ = true;
    if (level_ && !levelEnded_) EndLevel(LevelOutcome::Unfinished);
    Print(FormatTotals(Totals(results_, errors_)));
}

// ---------------------------------------------------------------- watching

void AutoplayBot::BeginLevel(const LevelView& level) {
    level_ = LevelResult{};
    level_->scene = engine_.activeScene().buildIndex();
    level_->title = level.title;
    level_->winPiecesRequired = level.winPiecesRequired;
    if (engine_.FindObjectOfType<EndlessScore>()) level_->score = 0;
    levelEnded_ = false;
    levelStart_ = -1.0;
    queuePieces_.clear();
    seenPieces_.clear();
    phase_ = Phase::Idle;
    noPieceSince_ = gameTime();
    skipRequested_ = false;
    continuePresses_ = 0;
    recovering_ = false;
    bounds_ = BoardBounds{};
    // The danger strip runs up to the front of the danger zone.
    if (level.dangerZone) {
        glm::vec3 low, high;
        WorldShape(*level.dangerZone, low, high);
        bounds_.dangerMaxZ = high.z;
    }
    bounds_.obstacles =
        StageObstacles(engine_.activeScene(), bounds_, level.slingshot.rest.y + kPathAboveRest);
}

void AutoplayBot::EndLevel(LevelOutcome outcome) {
    if (!level_ || levelEnded_) return;
    levelEnded_ = true;
    level_->outcome = outcome;
    if (EndlessScore* endless = engine_.FindObjectOfType<EndlessScore>()) {
        level_->score = endless->score();
        level_->best = endless->best();
        level_->newBest = endless->newBest();
    }
    if (levelStart_ >= 0) level_->seconds = gameTime() - levelStart_;
    if (outcome == LevelOutcome::Won || outcome == LevelOutcome::Skipped)
        lostInARow_ = 0;
    else if (outcome != LevelOutcome::Unfinished)
        ++lostInARow_;
    results_.push_back(*level_);
    Print(FormatLevelLine(*level_));
}

void AutoplayBot::Observe() {
    LevelView level = view_.ReadLevel();
    if (!level.present) {
        if (level_ && !levelEnded_)
            EndLevel(skipRequested_ ? LevelOutcome::Skipped : LevelOutcome::Unfinished);
        levelId_ = 0;
        return;
    }
    if (level.id != levelId_) {
        if (level_ && !levelEnded_)
            EndLevel(skipRequested_ ? LevelOutcome::Skipped : LevelOutcome::Unfinished);
        levelId_ = level.id;
        BeginLevel(level);
    }
    if (levelEnded_) return;
    LevelResult& r = *level_;
    r.winPieces = level.winPieces;
    if (levelStart_ < 0 && !level.paused && !Pressable(level.objectivePanel)) levelStart_ = gameTime();

    // A throw is a drag that ended with the slingshot empty.
    if (wasDragging_ && !level.slingshot.dragging && !level.slingshot.holding) ++r.throws;
    wasDragging_ = level.slingshot.dragging;
    // A person starts thinking about a piece when play has begun and it sits on the slingshot (a swap brings
    // another).
    if (levelStart_ >= 0 && level.current && level.slingshot.holding && level.current->id != thinkingOf_) {
        thinkingOf_ = level.current->id;
        throwAt_ = gameTime() +
                   (settings_.pace == AutoplayPace::Person ? Draw(kThinkSeconds[0], kThinkSeconds[1]) : 0.0);
    }
    // A piece on the board that never sat in a queue slot was made by a merge.
    if (level.current) queuePieces_.insert(level.current->id);
    if (level.next) queuePieces_.insert(level.next->id);
    for (const PieceView& p : level.board)
        if (seenPieces_.insert(p.id).second && !queuePieces_.count(p.id)) ++r.merges;

    if (level.winShown || (Pressable(level.winPanel) && level.winPieces >= level.winPiecesRequired)) {
        EndLevel(LevelOutcome::Won);
    } else if (level.gameOverPanel && level.gameOverPanel->activeInHierarchy()) {
        if (WantsContinue(level)) return;  // not lost yet: the ad may bring more time or moves
        if (level.timed && level.timeLimit > 0 && level.elapsed >= level.timeLimit - 0.05f)
            EndLevel(LevelOutcome::LostOnTime);
        else if (level.movesLimited && level.movesLeft <= 0)
            EndLevel(LevelOutcome::LostOnMoves);
        else
            EndLevel(LevelOutcome::LostOnCountdown);
    }
}

// ---------------------------------------------------------------- acting

void AutoplayBot::ClickAt(glm::vec2 screen) {
    input_.Push({.move = true, .to = screen, .press = true});
    input_.Push({.release = true});
}

AutoplayBot::Clicked AutoplayBot::Click(GameObject* object, float retrySeconds) {
    if (!Pressable(object)) return Clicked::No;
    double now = engine_.time().unscaledTime;
    if (object->instanceId() == lastClickTarget_ && now - lastClick_ < retrySeconds) return Clicked::Waiting;
    std::string why;
    std::optional<glm::vec2> at = ScreenPointOf(*object, why);
    if (!at) return Clicked::No;
    lastClickTarget_ = object->instanceId();
    lastClick_ = now;
    ClickAt(*at);
    return Clicked::Yes;
}

bool AutoplayBot::CloseAd() {
    AdsService* ads = engine_.GetService<AdsService>();
    const AdOverlay* top = ads ? ads->display().top() : nullptr;
    if (!top) return false;
    // A player closes an interstitial as soon as the close control shows, and watches a rewarded ad to the
    // reward.
    bool watched =
        !AdRewarded(top->format) || top->rewardAfter <= 0 || top->shownFor >= top->rewardAfter + 0.1f;
    if (top->closable() && watched && engine_.time().unscaledTime - lastClick_ > 0.5) {
        glm::vec2 screen(static_cast<float>(engine_.screenWidth()),
                         static_cast<float>(engine_.screenHeight()));
        lastClick_ = engine_.time().unscaledTime;
        lastClickTarget_ = 0;
        ClickAt(LayoutOverlay(screen).close.center());
    }
    return true;
}

void AutoplayBot::Act() {
    if (CloseAd()) return;
    LevelView level = view_.ReadLevel();
    double now = engine_.time().unscaledTime;
    if (level.present) {
        outsideSince_ = now;
        return ActInLevel(level);
    }
    if (now - outsideSince_ > kOutsideLevelSeconds) {
        Error("no level reached in " + std::to_string(static_cast<int>(kOutsideLevelSeconds)) + " s");
        done_ = true;
        return;
    }

    MenuView menu = view_.ReadMenu();
    if (menu.agePanel) {
        // Set the slider to the age (a press at its place along the slider), then confirm.
        Slider* slider = menu.agePanel->GetComponentInChildren<Slider>();
        if (slider && ageTries_ < 3 && std::abs(slider->value() - static_cast<float>(settings_.age)) > 0.5f) {
            auto* area = dynamic_cast<RectTransform*>(&slider->transform());
            if (RectTransform* handle = slider->handleRect().get())
                if (RectTransform* parent = handle->parentRect()) area = parent;
            float span = slider->maxValue() - slider->minValue();
            if (area && span > 0) {
                ++ageTries_;
                float t = std::clamp((settings_.age - slider->minValue()) / span, 0.0f, 1.0f);
                UiRect r = area->rect();
                ClickAt(LocalPointToScreenPoint(*area, glm::vec2(r.min.x + t * r.width(), r.center().y)));
                return;
            }
        }
        for (Button* button : menu.agePanel->GetComponentsInChildren<Button>())
            if (Click(&button->gameObject()) != Clicked::No) return;
        return;
    }
    Click(menu.playButton);
}

void AutoplayBot::ActInLevel(const LevelView& level) {
    if (levelEnded_) {
        if (level_->outcome == LevelOutcome::Won)
            Click(level.nextButton, 2.0f);
        else
            Click(level.retryButton, 2.0f);
        return;
    }
    // The bot asked for the power-up, so it watches the ad it needs.
    if (Pressable(level.adConsentPanel)) {
        Click(level.adConsentWatch);
        return;
    }
    if (Pressable(level.continuePrompt)) {
        if (Click(level.continuePrompt) == Clicked::Yes) ++level_->continues;
        return;
    }
    if (WantsContinue(level)) {
        if (Click(level.continueButton, 3.0f) == Clicked::Yes) ++continuePresses_;
        return;
    }
    if (Pressable(level.objectivePanel)) {
        Click(level.closeObjective);
        return;
    }
    if (Pressable(level.pausePanel)) {
        // Only a stuck level is left through the pause panel's Menu; otherwise play goes on.
        Click(recovering_ ? level.menuButton : level.resumeButton);
        return;
    }
    if (level.smashActive) {
        // Smash mode has no way out but a strike: when the chosen piece is hidden, any piece in sight will
        // do.
        std::vector<PieceView> candidates;
        if (auto target = ChooseSmashTarget(bounds_, level.board, level.stuckHeight, false))
            candidates.push_back(*target);
        candidates.insert(candidates.end(), level.board.begin(), level.board.end());
        for (const PieceView& piece : candidates)
            if (!piece.kinematic)
                if (auto at = VisiblePoint(piece, level.ballLayer)) {
                    ClickAt(*at);
                    return;
                }
        return;
    }
    if (level.paused) return;

    double now = gameTime();
    // A level lost again and again is skipped, as a player would. The skip loads the next level at once from
    // the wallet, or opens an ad (then CloseAd above takes over) which grants it; when neither has come
    // within a moment there is no ad to be had, and waiting longer only spends a timed level's clock. Not
    // in the first moment of play: the objective panel, still closing, would take the press.
    if (!skipRequested_ && settings_.skipAfterLosses > 0 && lostInARow_ >= settings_.skipAfterLosses &&
        levelStart_ >= 0 && now - levelStart_ > 1.0 && Click(level.skipButton) == Clicked::Yes) {
        skipRequested_ = true;
        skipPressed_ = now;
    }
    if (skipRequested_ && now - skipPressed_ < kSkipAnswerSeconds) return;

    if (level.current && level.slingshot.holding) noPieceSince_ = now;
    // An endless board ends only when it fills, which the bot's aim can put off for good (a crowded board
    // where each throw finds a pair): past its own cap the run stops there, as when its minutes are up.
    const bool endless = level_ && level_->score.has_value();
    if (endless && levelStart_ >= 0 && now - levelStart_ > settings_.endlessGameSecondsCap) {
        Print("bot: the endless board has not filled in " +
              std::to_string(static_cast<int>(settings_.endlessGameSecondsCap)) + " s of play; stopping");
        EndLevel(LevelOutcome::Unfinished);
        done_ = true;
        return;
    }
    const double cap = settings_.levelGameSecondsCap;
    bool stuck =
        now - noPieceSince_ > kNoPieceSeconds || (!endless && levelStart_ >= 0 && now - levelStart_ > cap);
    if (stuck && !recovering_) {
        Error(now - noPieceSince_ > kNoPieceSeconds
                  ? "no piece on the slingshot for " + std::to_string(static_cast<int>(kNoPieceSeconds)) +
                        " s"
                  : "the level has not ended after " + std::to_string(static_cast<int>(cap)) + " s of play");
        recovering_ = true;
    }
    if (recovering_) {
        Click(level.pauseButton, 2.0f);
        return;
    }

    switch (phase_) {
        case Phase::Throwing:
            phase_ = Phase::Settling;
            phaseSince_ = now;
            return;
        case Phase::Settling:
            if (now - phaseSince_ < kSettleSeconds && !(level.current && Resting(level.board))) return;
            if (now - phaseSince_ < 0.3) return;
            phase_ = Phase::Idle;
            if (settings_.verbose) ReportThrow(level);
            [[fallthrough]];
        case Phase::Idle:
            // Thinking first, then choosing: the choice simulates throws, too dear to redo every frame.
            if (!Thought(level) || UsePowerUp(level)) return;
            Throw(level);
            return;
    }
}

bool AutoplayBot::WantsContinue(const LevelView& level) const {
    return settings_.takeContinue && Pressable(level.continueButton) && !level.continueRefused &&
           continuePresses_ < kContinuePresses;
}

bool AutoplayBot::UsePowerUp(const LevelView& level) {
    if (!settings_.usePowerUps || gameTime() - lastPowerUp_ < 2.0) return false;
    LevelResult& r = *level_;
    auto press = [&](GameObject* button, int& count) {
        if (Click(button, 2.0f) != Clicked::Yes) return false;
        ++count;
        lastPowerUp_ = gameTime();
        return true;
    };
    const BoardBounds& bounds = bounds_;
    bool danger =
        level.gameOver || std::any_of(level.board.begin(), level.board.end(), [&](const PieceView& p) {
            bool slow = glm::length(p.velocity) < 0.5f;
            return slow && ((p.position.z < bounds.dangerMaxZ && p.position.y < 3.0f) ||
                            p.position.y > level.stuckHeight - 1.0f);
        });
    if (danger && ChooseSmashTarget(bounds, level.board, level.stuckHeight, true) &&
        (level.freeSmash > 0 || r.smashes < kSmashesPerLevel))
        return press(level.smashButton, r.smashes);

    if (level.movesLimited && level.movesLeft <= 2 && !level.freeDropPending &&
        (level.freeDrop > 0 || level.coins >= kPowerUpCost + kSkipCost))
        return press(level.freeDropButton, r.freeDrops);

    if (!level.current || !level.next || HasPartnerThrow(level, bounds_, *level.current)) return false;
    bool nextHasPartner = HasPartnerThrow(level, bounds_, *level.next);
    if (level.current->rank != level.next->rank && nextHasPartner &&
        (level.freeSwap > 0 || level.coins >= kPowerUpCost + kSkipCost))
        return press(level.swapButton, r.swaps);
    // Neither piece in hand has a partner on a crowded board: a free hammer clears a piece left alone. Not
    // when moves are counted: what it removes would have to be thrown again.
    if (!nextHasPartner && !level.movesLimited && level.freeSmash > 0 &&
        level.board.size() >= kCrowdedBoard &&
        ChooseSmashTarget(bounds, level.board, level.stuckHeight, false))
        return press(level.smashButton, r.smashes);
    return false;
}

bool AutoplayBot::Thought(const LevelView& level) {
    if (settings_.pace == AutoplayPace::Fast) return true;
    if (!level.current || !level.slingshot.holding) return false;
    return level.current->id == thinkingOf_ && gameTime() >= throwAt_;
}

void AutoplayBot::Throw(const LevelView& level) {
    if (!level.current || !level.slingshot.holding || level.slingshot.dragging) return;
    const PieceView& piece = *level.current;
    ThrowModel model = ModelFor(level.slingshot, piece);
    std::optional<ThrowChoice> choice = ChooseThrow(model, bounds_, piece.rank, level.board);
    // With nowhere better, a middling throw up the middle.
    glm::vec3 pull = choice ? choice->pull : glm::vec3(0.0f, 0.0f, -1.0f);

    std::string why;
    std::optional<glm::vec2> from = WorldToScreen(piece.position, why);
    std::optional<glm::vec2> to = WorldToScreen(model.rest + pull, why);
    if (!from || !to) return;
    bool person = settings_.pace == AutoplayPace::Person;
    int dragFrames =
        person ? static_cast<int>(Draw(kDragSeconds[0], kDragSeconds[1]) * 60.0) : kFastDragFrames;
    input_.Push({.move = true, .to = *from, .press = true});
    for (int i = 1; i <= dragFrames; ++i)
        input_.Push({.move = true, .to = *from + (*to - *from) * (static_cast<float>(i) / dragFrames)});
    for (int i = 0; i < (person ? kHoldFrames : 1); ++i)
        input_.Push({});
    input_.Push({.release = true});
    phase_ = Phase::Throwing;
    thrownId_ = piece.id;
    thrownAim_ = piece.tier + (choice ? " onto " + choice->why : " up the middle");
}

void AutoplayBot::ReportThrow(const LevelView& level) {
    auto it = std::find_if(level.board.begin(), level.board.end(),
                           [&](const PieceView& p) { return p.id == thrownId_; });
    char where[64] = "merged";
    if (it != level.board.end() && !it->merging)
        std::snprintf(where, sizeof where, "rests at (%.1f, %.1f, %.1f)", it->position.x, it->position.y,
                      it->position.z);
    std::string tiers;
    for (const PieceView& p : level.board)
        tiers += (tiers.empty() ? "" : " ") + (p.rank >= 0 ? std::to_string(p.rank + 1) : "?");
    Print("bot:   " + thrownAim_ + ": " + where + "; board [" + tiers + "]");
}

std::unique_ptr<Autoplayer> MakeAutoplayBot(Engine& engine, ScriptedInput& input, AutoplaySettings settings,
                                            const RunOptions& options) {
    settings.seed = options.seed;
    return std::make_unique<AutoplayBot>(engine, input, settings);
}

}  // namespace fl
