#include "platform/render/UiBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl {
namespace {

constexpr int kRadialSteps = 48;

// A point of the rectangle from fractions (0..1) across and up, in screen pixels.
struct Corners {
    glm::vec2 bl, tl, tr, br;
    glm::vec2 At(float u, float v) const { return bl + (br - bl) * u + (tl - bl) * v; }
};

Corners ScreenCorners(const RectTransform& rt) {
    std::array<glm::vec3, 4> c = rt.GetWorldCorners();
    return {glm::vec2(c[0]), glm::vec2(c[1]), glm::vec2(c[2]), glm::vec2(c[3])};
}

}  // namespace

uint32_t UiBuilder::Begin(RenderFrame& f, int texture) {
    if (f.uiBatches.empty() || f.uiBatches.back().texture != texture)
        f.uiBatches.push_back({texture, static_cast<uint32_t>(f.uiIndices.size()), 0});
    return static_cast<uint32_t>(f.uiVertices.size());
}

int UiBuilder::TextureIndex(RenderFrame& f, const TextureImage* image) {
    auto it = std::find(f.textures.begin(), f.textures.end(), image);
    if (it != f.textures.end()) return static_cast<int>(it - f.textures.begin());
    f.textures.push_back(image);
    return static_cast<int>(f.textures.size() - 1);
}

void UiBuilder::Build(Engine& engine, RenderFrame& f) {
    ++frame_;
    laidOut_ = 0;
    TextureIndex(f, &fonts_.atlas());  // texture 0: the glyph atlas
    std::vector<Canvas*> canvases = engine.FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](Canvas* c) { return !c->isActiveAndEnabled() || !c->isRootCanvas(); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* c : canvases)
        Visit(c->transform(), f);
    // Forget labels that were not drawn for a while.
    if (labels_.size() > 64)
        std::erase_if(labels_, [&](const auto& kv) { return kv.second.lastFrame + 120 < frame_; });
}

void UiBuilder::Visit(const Transform& t, RenderFrame& f) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !g->isActiveAndEnabled() || !g->rectTransform()) continue;
        float alpha = g->visibleAlpha();
        if (alpha > 0.0f) DrawGraphic(*g, alpha, f);
    }
    for (const Transform* child : t.children())
        Visit(*child, f);
}

void UiBuilder::DrawGraphic(const Graphic& g, float alpha, RenderFrame& f) {
    glm::vec4 color = g.color();
    float groupAlpha = color.a > 0.0f ? alpha / color.a : 0.0f;
    color.a = alpha;
    if (auto* label = dynamic_cast<const Label*>(&g)) {
        DrawLabel(*label, groupAlpha, f);
        ++f.stats.labels;
        return;
    }
    if (auto* image = dynamic_cast<const Image*>(&g)) {
        DrawImage(*image, color, f);
        return;
    }
    Corners k = ScreenCorners(*g.rectTransform());
    uint32_t base = Begin(f, 0);
    glm::vec2 uv = fonts_.solidUv();
    for (glm::vec2 p : {k.bl, k.tl, k.tr, k.br})
        f.uiVertices.push_back({p, uv, color});
    f.uiIndices.insert(f.uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    f.uiBatches.back().indexCount += 6;
}

void UiBuilder::DrawImage(const Image& image, const glm::vec4& color, RenderFrame& f) {
    const TextureImage* sprite = image.sprite().empty() ? nullptr : sprites_.Get(image.sprite());
    int texture = sprite ? TextureIndex(f, sprite) : 0;
    glm::vec2 solid = fonts_.solidUv();
    Corners k = ScreenCorners(*image.rectTransform());
    // Texture v runs down the image (row 0 at the top).
    auto vertex = [&](float u, float v) {
        glm::vec2 uv = sprite ? glm::vec2(u, 1.0f - v) : solid;
        f.uiVertices.push_back({k.At(u, v), uv, color});
    };
    float fill = image.type() == Image::Type::Filled ? image.fillAmount() : 1.0f;
    if (fill <= 0.0f) return;
    uint32_t base = Begin(f, texture);
    uint32_t added = 0;
    if (image.type() == Image::Type::Filled && image.fillMethod() == Image::FillMethod::Radial360 &&
        fill < 1.0f) {
        // A fan from the centre, starting at the top and turning clockwise (or not) by fill x 360 degrees.
        vertex(0.5f, 0.5f);
        int steps = std::max(1, static_cast<int>(std::ceil(kRadialSteps * fill)));
        float sign = image.fillClockwise() ? 1.0f : -1.0f;
        for (int i = 0; i <= steps; ++i) {
            float a = sign * glm::two_pi<float>() * fill * static_cast<float>(i) / static_cast<float>(steps);
            glm::vec2 d(std::sin(a), std::cos(a));
            glm::vec2 p = d * (0.5f / std::max(std::fabs(d.x), std::fabs(d.y)));  // onto the square's edge
            vertex(0.5f + p.x, 0.5f + p.y);
            if (i > 0)
                f.uiIndices.insert(f.uiIndices.end(), {base, base + static_cast<uint32_t>(i),
                                                       base + static_cast<uint32_t>(i) + 1});
        }
        added = static_cast<uint32_t>(steps) * 3;
    } else {
        float u1 = 1.0f, v1 = 1.0f;
        if (image.type() == Image::Type::Filled) {
            if (image.fillMethod() == Image::FillMethod::Horizontal) u1 = fill;
            if (image.fillMethod() == Image::FillMethod::Vertical) v1 = fill;
        }
        vertex(0, 0);
        vertex(0, v1);
        vertex(u1, v1);
        vertex(u1, 0);
        f.uiIndices.insert(f.uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        added = 6;
    }
    f.uiBatches.back().indexCount += added;
}

void UiBuilder::DrawLabel(const Label& label, float groupAlpha, RenderFrame& f) {
    const RectTransform& rt = *label.rectTransform();
    glm::mat4 toWorld = rt.localToWorldMatrix();
    float scale = glm::length(glm::vec3(toWorld[0]));
    int pixelSize = std::max(1, static_cast<int>(std::lround(label.fontSize() * scale)));
    UiRect rect = rt.rect();

    CachedLabel& c = labels_[label.instanceId()];
    c.lastFrame = frame_;
    if (c.text != label.text() || c.fontSize != label.fontSize() || c.box != rect.size ||
        c.color != label.color() || c.alignment != static_cast<int>(label.alignment()) ||
        c.bold != label.bold() || c.wrap != label.wrap() || c.rich != label.richText() ||
        c.pixelSize != pixelSize || c.epoch != fonts_.atlasEpoch() || c.quads.empty()) {
        ++laidOut_;
        c.text = label.text();
        c.fontSize = label.fontSize();
        c.box = rect.size;
        c.color = label.color();
        c.alignment = static_cast<int>(label.alignment());
        c.bold = label.bold();
        c.wrap = label.wrap();
        c.rich = label.richText();
        c.pixelSize = pixelSize;
        c.quads.clear();
        TextLayout layout = label.Layout(fonts_);
        std::vector<PlacedGlyph> glyphs;
        for (const TextLine& line : layout.lines)
            for (const PlacedRun& run : line.runs) {
                glyphs.clear();
                fonts_.Glyphs(run.text, label.fontSize(), run.bold, pixelSize, run.position, glyphs);
                for (const PlacedGlyph& g : glyphs)
                    c.quads.push_back({g.min, g.max, g.uvMin, g.uvMax, run.colour});
            }
        c.epoch = fonts_.atlasEpoch();  // rasterising may have started the atlas over
    }
    if (c.quads.empty()) return;
    uint32_t base = Begin(f, 0);
    glm::vec2 topLeft(rect.min.x, rect.max().y);
    auto place = [&](float x, float y) {
        glm::vec4 w = toWorld * glm::vec4(topLeft.x + x, topLeft.y - y, 0.0f, 1.0f);
        return glm::vec2(w);
    };
    for (const GlyphQuad& q : c.quads) {
        glm::vec4 col = q.color;
        col.a *= groupAlpha;
        f.uiVertices.push_back({place(q.min.x, q.max.y), {q.uvMin.x, q.uvMax.y}, col});
        f.uiVertices.push_back({place(q.min.x, q.min.y), {q.uvMin.x, q.uvMin.y}, col});
        f.uiVertices.push_back({place(q.max.x, q.min.y), {q.uvMax.x, q.uvMin.y}, col});
        f.uiVertices.push_back({place(q.max.x, q.max.y), {q.uvMax.x, q.uvMax.y}, col});
        f.uiIndices.insert(f.uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        base += 4;
    }
    f.uiBatches.back().indexCount += static_cast<uint32_t>(c.quads.size() * 6);
}

}  // namespace fl
