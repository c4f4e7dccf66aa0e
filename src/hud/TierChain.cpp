/*
 * Builds a row of UI objects from the merge links between the level's pieces. Start picks the list
 * of launchable pieces, ReadTierChain follows each one's nextPrefab and keeps the longest result,
 * and Build lays that out from left to right. SignatureColor supplies each tier's colour from its
 * meshes, which Build uses for the pale disc and for the icon's fallback. Start does all this
 * once, so later changes to the pieces or the rectangle do not alter the row.
 */
#include "hud/TierChain.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

#include <glm/common.hpp>

#include "launch/BallSpawner.h"
#include "levels/LevelBallPrefabs.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"

namespace fl {
namespace {

// The colour a piece is known by: of the colours its meshes show (vertex colour times material), the one
// that covers most of it, favouring saturated ones (a straw roof over a brown wall, not a tiny door).
glm::vec4 SignatureColor(const GameObject& piece) {
    std::map<std::array<int, 3>, std::pair<glm::vec3, int>> counts;  // by colour rounded to 1/32
    for (MeshRenderer* r : piece.GetComponentsInChildren<MeshRenderer>(true)) {
        glm::vec3 tint = r->sharedMaterial() ? glm::vec3(r->sharedMaterial()->color()) : glm::vec3(1.0f);
        const MeshPtr& mesh = r->mesh();
        if (!mesh) continue;
        for (const Vertex& v : mesh->vertices) {
            glm::vec3 c = glm::vec3(v.color) * tint;
            // Truncation groups near shades: 0.50 and 0.52 both give 16, while 0.54 gives 17.
            // Without it, slight differences would split one surface into many small counts.
            std::array<int, 3> key{static_cast<int>(c.r * 32), static_cast<int>(c.g * 32),
                                   static_cast<int>(c.b * 32)};
            auto& [colour, n] = counts[key];
            // The last vertex seen stands for its whole group; the colours are not averaged.
            colour = c;
            ++n;
        }
    }
    // This light grey is the answer for a piece with no mesh vertices.
    glm::vec4 best(0.8f, 0.8f, 0.8f, 1.0f);
    float bestScore = 0.0f;
    for (const auto& [key, entry] : counts) {
        glm::vec3 c = entry.first;
        float saturation = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        // Coverage is counted in vertices, not area. For example, 300 vertices of saturation 0.1
        // score 90 and lose to 150 of saturation 0.6, which score 120, but beat 50 of those, which
        // score 40. The 0.2 lets a fully grey piece still score by count.
        float score = static_cast<float>(entry.second) * (0.2f + saturation);
        if (score > bestScore) {
            bestScore = score;
            best = glm::vec4(c, 1.0f);
        }
    }
    return best;
}

// The cast is unchecked, so pass just objects whose transform is a RectTransform, as Build does
// with those from CreateUiObject.
RectTransform& Rect(GameObject& go) {
    return static_cast<RectTransform&>(go.transform());
}

}  // namespace

std::string TierIconSprite(const std::string& tierName) {
    std::string sprite = "tier_";
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char outside ASCII can hold.
    for (char c : tierName)
        sprite += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sprite;
}

std::vector<Tier> ReadTierChain(const std::vector<Ref<GameObject>>& launchable) {
    std::vector<Tier> best;
    for (const Ref<GameObject>& start : launchable) {
        std::vector<Tier> chain;
        std::set<const GameObject*> seen;
        // The insert fails on a piece already visited, which stops a looped chain before it is
        // added twice. A null start gives an empty chain.
        for (const GameObject* piece = start.get(); piece && seen.insert(piece).second;) {
            chain.push_back({MergeOnContact::TierName(piece->name()), SignatureColor(*piece)});
            const MergeOnContact* merge = piece->GetComponent<MergeOnContact>();
            piece = merge ? merge->nextPrefab.get() : nullptr;
        }
        // The comparison is strict, so between chains of equal length the earlier launchable piece
        // wins.
        if (chain.size() > best.size()) best = std::move(chain);
    }
    return best;
}

void TierChain::Describe(TypeBuilder<TierChain>& t) {
    t.Field("chipSize", &TierChain::chipSize);
    t.Field("goalScale", &TierChain::goalScale);
    t.Field("gap", &TierChain::gap);
    t.Field("nameSize", &TierChain::nameSize);
    t.Field("textColor", &TierChain::textColor);
    t.Field("goalRingColor", &TierChain::goalRingColor);
}

void TierChain::Start() {
    std::vector<Ref<GameObject>> launchable;
    // An empty level list falls through to the spawner just like a missing one. If neither exists
    // the chain is empty and Build creates nothing.
    if (auto* level = engine().FindObjectOfType<LevelBallPrefabs>(true);
        level && !level->levelPrefabs.empty())
        launchable = level->levelPrefabs;
    else if (auto* spawner = engine().FindObjectOfType<BallSpawner>(true))
        launchable = spawner->ballPrefabs;
    tiers_ = ReadTierChain(launchable);
    Build();
}

void TierChain::Build() {
    auto* own = dynamic_cast<RectTransform*>(&transform());
    if (!own || tiers_.empty()) return;
    float n = static_cast<float>(tiers_.size());
    float goal = chipSize * goalScale;
    // Six tiers with the default sizes need 96 * 5 + 120 + 44 * 5 = 820 units. In a rectangle 600
    // wide, fit becomes about 0.73; in a wider one than 820 it stays at 1, so the row is never
    // enlarged.
    float width = chipSize * (n - 1.0f) + goal + gap * (n - 1.0f);
    float fit = std::min(1.0f, own->rect().size.x / std::max(width, 1.0f));
    // From here x is the left edge of the next item, starting half the fitted width left of
    // centre. Each chip and arrow moves it on by its own width.
    float x = -0.5f * width * fit;
    for (size_t i = 0; i < tiers_.size(); ++i) {
        bool last = i + 1 == tiers_.size();
        float size = (last ? goal : chipSize) * fit;
        GameObject* chip = CreateUiObject(engine(), tiers_[i].name, own);
        Rect(*chip).SetSizeDelta(glm::vec2(size));
        Rect(*chip).SetAnchoredPosition({x + size * 0.5f, 0.18f * chipSize * fit});
        // The goal's disc takes 0.8 of its size so the ring shows around it. By default that is
        // 120 * 0.8 = 96, the same as an ordinary chip.
        float discSize = last ? size * 0.8f : size;
        if (last) {
            auto* ring = chip->AddComponent<Image>();
            ring->SetSprite("circle");
            ring->SetColor(goalRingColor);
            ring->SetRaycastTarget(false);
            GameObject* inner = CreateUiObject(engine(), "Chip", &chip->transform());
            Rect(*inner).SetSizeDelta(glm::vec2(discSize));
            // The ring already holds the outer object's Image, so the disc, shadow and icon below
            // go on the inner object instead.
            chip = inner;
        }
        auto* disc = chip->AddComponent<Image>();
        disc->SetSprite("circle");
        // Mixes 72% white into the colour: a channel of 0.2 becomes 0.2 * 0.28 + 0.72 = 0.776. The
        // icon's fallback keeps the full colour and so stands out on it.
        disc->SetColor(glm::mix(tiers_[i].color, glm::vec4(1.0f), 0.72f));
        disc->SetRaycastTarget(false);
        chip->AddComponent<Shadow>()->offset = {0.0f, -4.0f};
        GameObject* picture = CreateUiObject(engine(), "Icon", &chip->transform());
        Rect(*picture).SetSizeDelta(glm::vec2(discSize * 0.9f));
        auto* icon = picture->AddComponent<Image>();
        icon->SetSprite(TierIconSprite(tiers_[i].name));
        icon->SetFallback("circle", tiers_[i].color);
        icon->SetRaycastTarget(false);

        GameObject* name = CreateUiObject(engine(), "Name", own);
        // Each name may reach half a gap past its chip on both sides, so neighbouring boxes meet
        // without overlapping.
        Rect(*name).SetSizeDelta({size + gap * fit, nameSize * 1.4f});
        // The height comes from the goal's size for every tier, which keeps all names on one line.
        // At full size the goal's lower edge is at about -42.7 and the name boxes start at -46.
        Rect(*name).SetAnchoredPosition({x + size * 0.5f, -0.5f * goal * fit - nameSize * 0.2f});
        auto* label = name->AddComponent<Label>();
        label->SetText(tiers_[i].name);
        // The text shrinks less than the chips to stay readable: it stops at 0.75 of nameSize, 21
        // units by default.
        label->SetFontSize(nameSize * std::max(fit, 0.75f));
        label->SetAlignment(TextAlignment::MiddleCenter);
        label->SetWrap(false);
        label->SetBold(last);
        label->SetColor(textColor);
        label->SetRaycastTarget(false);
        x += size;
        // No arrow follows the goal.
        if (last) break;
        GameObject* arrow = CreateUiObject(engine(), "Arrow", own);
        Rect(*arrow).SetSizeDelta({gap * fit, chipSize * fit});
        Rect(*arrow).SetAnchoredPosition({x + gap * fit * 0.5f, 0.18f * chipSize * fit});
        auto* glyph = arrow->AddComponent<Label>();
        glyph->SetText("›");
        glyph->SetFontSize(chipSize * 0.5f * fit);
        glyph->SetAlignment(TextAlignment::MiddleCenter);
        glyph->SetBold(true);
        glyph->SetColor(textColor);
        glyph->SetRaycastTarget(false);
        x += gap * fit;
    }
}

}  // namespace fl
