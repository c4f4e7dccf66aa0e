#include "hud/TierChain.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include <glm/geometric.hpp>

#include "launch/BallSpawner.h"
#include "levels/LevelBallPrefabs.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"

namespace fl {
namespace {

// The colour a piece is known by: the one that covers the most of it, weighted by how saturated it is (a roof
// or a flag rather than a door, or a small gold knob). A look's colours are its material's, times its mesh's
// vertex colours when the mesh is composed from tinted parts.
glm::vec4 SignatureColor(const GameObject& piece) {
    std::map<std::array<float, 3>, float> area;
    for (MeshRenderer* r : piece.GetComponentsInChildren<MeshRenderer>(true)) {
        MeshPtr mesh = FindMesh(r->meshName());
        if (!mesh) continue;
        glm::vec4 tint = r->sharedMaterial() ? r->sharedMaterial()->color() : glm::vec4(1.0f);
        glm::vec3 scale = r->transform().lossyScale();
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const Vertex& a = mesh->vertices[mesh->indices[i]];
            const Vertex& b = mesh->vertices[mesh->indices[i + 1]];
            const Vertex& c = mesh->vertices[mesh->indices[i + 2]];
            glm::vec3 rgb = glm::vec3(a.color * tint);
            area[{rgb.r, rgb.g, rgb.b}] +=
                glm::length(glm::cross((b.position - a.position) * scale, (c.position - a.position) * scale));
        }
    }
    glm::vec4 best(0.8f, 0.8f, 0.8f, 1.0f);
    float bestScore = -1.0f;
    for (const auto& [c, covered] : area) {
        float saturation = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
        if (covered * saturation > bestScore) {
            bestScore = covered * saturation;
            best = glm::vec4(c[0], c[1], c[2], 1.0f);
        }
    }
    return best;
}

RectTransform& Rect(GameObject& go) {
    return static_cast<RectTransform&>(go.transform());
}

}  // namespace

std::vector<Tier> ReadTierChain(const std::vector<Ref<GameObject>>& launchable) {
    std::vector<Tier> best;
    for (const Ref<GameObject>& start : launchable) {
        std::vector<Tier> chain;
        std::set<const GameObject*> seen;
        for (const GameObject* piece = start.get(); piece && seen.insert(piece).second;) {
            chain.push_back({MergeOnContact::TierName(piece->name()), SignatureColor(*piece)});
            const MergeOnContact* merge = piece->GetComponent<MergeOnContact>();
            piece = merge ? merge->nextPrefab.get() : nullptr;
        }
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
    float width = chipSize * (n - 1.0f) + goal + gap * (n - 1.0f);
    float fit = std::min(1.0f, own->rect().size.x / std::max(width, 1.0f));
    float x = -0.5f * width * fit;
    for (size_t i = 0; i < tiers_.size(); ++i) {
        bool last = i + 1 == tiers_.size();
        float size = (last ? goal : chipSize) * fit;
        GameObject* chip = CreateUiObject(engine(), tiers_[i].name, own);
        Rect(*chip).SetSizeDelta(glm::vec2(size));
        Rect(*chip).SetAnchoredPosition({x + size * 0.5f, 0.18f * chipSize * fit});
        if (last) {
            auto* ring = chip->AddComponent<Image>();
            ring->SetSprite("circle");
            ring->SetColor(goalRingColor);
            ring->SetRaycastTarget(false);
            GameObject* inner = CreateUiObject(engine(), "Chip", &chip->transform());
            Rect(*inner).SetSizeDelta(glm::vec2(size * 0.8f));
            chip = inner;
        }
        auto* disc = chip->AddComponent<Image>();
        disc->SetSprite("circle");
        disc->SetColor(tiers_[i].color);
        disc->SetRaycastTarget(false);
        chip->AddComponent<Shadow>()->offset = {0.0f, -4.0f};

        GameObject* name = CreateUiObject(engine(), "Name", own);
        Rect(*name).SetSizeDelta({size + gap * fit, nameSize * 1.4f});
        Rect(*name).SetAnchoredPosition({x + size * 0.5f, -0.5f * goal * fit - nameSize * 0.2f});
        auto* label = name->AddComponent<Label>();
        label->SetText(tiers_[i].name);
        label->SetFontSize(nameSize * std::max(fit, 0.75f));
        label->SetAlignment(TextAlignment::MiddleCenter);
        label->SetWrap(false);
        label->SetBold(last);
        label->SetColor(textColor);
        label->SetRaycastTarget(false);
        x += size;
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
