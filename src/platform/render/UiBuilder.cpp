#include "platform/render/UiBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UiSystem.h"

namespace fl {
namespace {

// Segments in a full turn of a radial fill; a partial fill uses its share of them.
constexpr int kRadialSteps = 48;

// Corners needs the order bottom-left, top-left, top-right, bottom-right, so this relies on
// GetWorldCorners giving the same; z is dropped.
UiBuilder::Corners ScreenCorners(const RectTransform& rt) {
    std::array<glm::vec3, 4> c = rt.GetWorldCorners();
    return {glm::vec2(c[0]), glm::vec2(c[1]), glm::vec2(c[2]), glm::vec2(c[3])};
}

// An image that shows the state of a control on its object.
glm::vec4 StateTint(const Image& image, glm::vec4 color) {
    const Selectable* s = image.gameObject().GetComponent<Selectable>();
    if (!s || (s->targetGraphic() && s->targetGraphic().get() != &image)) return color;
    glm::vec3 rgb(color);
    // Tested before the pressed state, so a disabled control takes only this tint. Pure red has
    // grey 0.3, is mixed to (0.51, 0.21, 0.21) and ends near (0.41, 0.17, 0.17).
    if (!s->IsInteractable()) {
        float grey = glm::dot(rgb, glm::vec3(0.3f, 0.59f, 0.11f));
        rgb = glm::mix(rgb, glm::vec3(grey), 0.7f) * 0.8f;
    } else if (s->isPressed()) {
        rgb *= 0.78f;
    }
    return glm::vec4(rgb, color.a);
}

// Gives null for a disabled or fully clear shadow as well, so callers need only a null test.
const Shadow* ShadowOf(const Graphic& g) {
    const Shadow* shadow = g.gameObject().GetComponent<Shadow>();
    return shadow && shadow->isActiveAndEnabled() && shadow->color.a > 0.0f ? shadow : nullptr;
}

// The shadow sprite's blurred box lies this far in from its edges, as a share of its slice border.
constexpr float kShadowInset = 24.0f / 60.0f;

}  // namespace

// Works in fractions of the rectangle, so rotation and scale carry over through At. With width
// 100, margin 10 and offset 5, x runs from -0.05 to 1.15: 120 units wide, its centre moved by 5.
// The lower bound on size prevents a division by zero.
UiBuilder::Corners UiBuilder::Corners::Moved(glm::vec2 size, float margin, glm::vec2 offset) const {
    glm::vec2 lo = (offset - margin) / glm::max(size, glm::vec2(1e-4f));
    glm::vec2 hi = glm::vec2(1.0f) + (offset + margin) / glm::max(size, glm::vec2(1e-4f));
    return {At(lo.x, lo.y), At(lo.x, hi.y), At(hi.x, hi.y), At(hi.x, lo.y)};
}

// Only the last batch may be extended: joining an earlier one with the same texture would draw
// this graphic beneath what came between. A new batch starts with no indices, and the caller adds
// its count after appending them.
uint32_t UiBuilder::Begin(RenderFrame& f, int texture) {
    if (f.uiBatches.empty() || f.uiBatches.back().texture != texture)
        f.uiBatches.push_back({texture, static_cast<uint32_t>(f.uiIndices.size()), 0});
    return static_cast<uint32_t>(f.uiVertices.size());
}

// Images are matched by address, and the position in f.textures is the number batches store, so
// entries must not be reordered while the frame is built.
int UiBuilder::TextureIndex(RenderFrame& f, const TextureImage* image) {
    auto it = std::find(f.textures.begin(), f.textures.end(), image);
    if (it != f.textures.end()) return static_cast<int>(it - f.textures.begin());
    f.textures.push_back(image);
    return static_cast<int>(f.textures.size() - 1);
}

// Labels are evicted only once more than 64 are cached: one last drawn in frame 100 goes in frame
// 221. The test adds to lastFrame because subtracting 120 from an unsigned frame number would wrap
// in early frames.
void UiBuilder::Build(Engine& engine, RenderFrame& f) {
    ++frame_;
    laidOut_ = 0;
    TextureIndex(f, &fonts_.atlas());                     // texture 0: the glyph atlas
    UiSystem::TopCanvasesInDrawOrder(engine, canvases_);  // drawn in the order the pointer sees them
    // A label whose new glyphs grow the atlas or start it over leaves the labels drawn before it (and its own
    // earlier lines) pointing
    // at old places in it: the frame's UI is then built once more (nothing new is rasterised the second
    // time).
    size_t vertices = f.uiVertices.size(), indices = f.uiIndices.size(), batches = f.uiBatches.size();
    // These sizes mark where the UI output begins, so a second pass can cut back to them. Textures
    // are left alone, since TextureIndex finds those already listed.
    size_t drawnLabels = f.drawnLabels.size(), drawnGlyphs = f.drawnGlyphs.size();
    for (int pass = 0;; ++pass) {
        uint64_t epoch = fonts_.atlasEpoch();
        for (Canvas* c : canvases_)
            Visit(c->transform(), f);
        // The pass limit bounds the work at two builds, even if the atlas changes again during the
        // second.
        if (epoch == fonts_.atlasEpoch() || pass == 1) break;
        f.uiVertices.resize(vertices);
        f.uiIndices.resize(indices);
        f.uiBatches.resize(batches);
        f.drawnLabels.resize(drawnLabels);
        f.drawnGlyphs.resize(drawnGlyphs);
    }
    // Forget labels that were not drawn for a while.
    if (labels_.size() > 64)
        std::erase_if(labels_, [&](const auto& kv) { return kv.second.lastFrame + 120 < frame_; });
}

void UiBuilder::Visit(const Transform& t, RenderFrame& f) {
    const GameObject& go = t.gameObject();
    // An inactive object ends the walk for its whole subtree, whereas a disabled or fully clear
    // graphic is skipped alone and its children are still visited.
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
    // Recovers the factor applied on top of the graphic's own alpha: own 0.5 and visible 0.25 give
    // 0.5. Labels need it separately because each glyph carries its run's colour. The zero test
    // avoids dividing by zero.
    float groupAlpha = color.a > 0.0f ? alpha / color.a : 0.0f;
    color.a = alpha;
    const Shadow* shadow = ShadowOf(g);
    if (auto* label = dynamic_cast<const Label*>(&g)) {
        DrawLabel(*label, groupAlpha, shadow, f);
        ++f.stats.labels;
        return;
    }
    if (auto* image = dynamic_cast<const Image*>(&g)) {
        DrawImage(*image, color, shadow, f);
        return;
    }
    DrawGrid(ScreenCorners(*g.rectTransform()), g.rectTransform()->rect().size, nullptr, 0.0f, color, f);
}

void UiBuilder::DrawGrid(const Corners& k, glm::vec2 size, const TextureImage* sprite, float border,
                         const glm::vec4& color, RenderFrame& f) {
    // Without a sprite every vertex samples this one solid point of the atlas, so only the vertex
    // colour shows.
    glm::vec2 solid = fonts_.solidUv();
    uint32_t base = Begin(f, sprite ? TextureIndex(f, sprite) : 0);
    // Stops across and up, as fractions of the rectangle and of the texture; the middle pair is left out
    // when there is no border.
    std::array<float, 4> u{0, 0, 1, 1}, v{0, 0, 1, 1}, tu{0, 0, 1, 1}, tv{0, 0, 1, 1};
    int n = 2;
    if (sprite && border > 0.0f && sprite->sliceBorder > 0 && size.x > 0.0f && size.y > 0.0f) {
        // Opposite borders may meet but not cross. A 100 by 30 rectangle with border 20 gets 15,
        // so the v stops are 0, 0.5, 0.5, 1 and the middle row has no height.
        border = std::min(border, 0.5f * std::min(size.x, size.y));
        u = {0, border / size.x, 1 - border / size.x, 1};
        v = {0, border / size.y, 1 - border / size.y, 1};
        // Texture stops come from the sprite's own pixels and position stops from units, which
        // lets the corners keep their size while the middle stretches. A slice border of 16 in a
        // 64-pixel sprite gives stops 0, 0.25, 0.75, 1.
        float bu = static_cast<float>(sprite->sliceBorder) / static_cast<float>(std::max(1, sprite->width));
        float bv = static_cast<float>(sprite->sliceBorder) / static_cast<float>(std::max(1, sprite->height));
        tu = {0, bu, 1 - bu, 1};
        tv = {0, bv, 1 - bv, 1};
        n = 4;
    } else {
        // With n at 2 only the first two stops are read; the trailing zeros are filler.
        u = {0, 1, 0, 0};
        v = u;
        tu = u;
        tv = u;
    }
    // Texture v runs down the image (row 0 at the top).
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            f.uiVertices.push_back(
                {k.At(u[i], v[j]), sprite ? glm::vec2(tu[i], 1.0f - tv[j]) : solid, color});
    // Must match the order of the vertex loop above: row by row from the bottom, n to a row.
    auto at = [&](int i, int j) { return base + static_cast<uint32_t>(j * n + i); };
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i)
            f.uiIndices.insert(f.uiIndices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j),
                                                   at(i + 1, j + 1), at(i + 1, j)});
    // Two triangles per cell: 54 indices for nine slices, 6 for a plain quad.
    f.uiBatches.back().indexCount += static_cast<uint32_t>((n - 1) * (n - 1) * 6);
}

void UiBuilder::DrawImage(const Image& image, glm::vec4 color, const Shadow* shadow, RenderFrame& f) {
    const TextureImage* sprite = image.sprite().empty() ? nullptr : sprites_.Get(image.sprite());
    // The fallback applies only when a sprite was named and not found. Its colour replaces the
    // image's, while the alphas multiply so that fading still works; if the fallback is missing
    // too, a plain rectangle in that colour remains.
    if (!sprite && !image.sprite().empty() && !image.fallbackSprite().empty()) {
        sprite = sprites_.Get(image.fallbackSprite());
        color = glm::vec4(glm::vec3(image.fallbackColor()), color.a * image.fallbackColor().a);
    }
    int texture = sprite ? TextureIndex(f, sprite) : 0;
    glm::vec2 solid = fonts_.solidUv();
    Corners k = ScreenCorners(*image.rectTransform());
    glm::vec2 size = image.rectTransform()->rect().size;
    float border = 0.0f;
    if (image.type() == Image::Type::Sliced && sprite)
        border = image.sliceSize() > 0.0f ? image.sliceSize() : static_cast<float>(sprite->sliceBorder);
    if (shadow) {
        glm::vec4 shade = shadow->color;
        // A fading image takes its shadow with it.
        shade.a *= color.a;
        if (shadow->softness > 0.0f) {
            // Softness 12 gives a border of 12 / 0.4 = 30 units. The blurred box then lies 12
            // units inside a quad grown by 12, which puts its edge on the image's edge. A wider
            // image border raises this one, so the shadow's corners are at least as broad.
            float blurBorder = shadow->softness / kShadowInset;
            DrawGrid(k.Moved(size, shadow->softness, shadow->offset), size + 2.0f * shadow->softness,
                     sprites_.Get("shadow"), std::max(blurBorder, border + shadow->softness), shade, f);
        } else {
            DrawGrid(k.Moved(size, 0.0f, shadow->offset), size, sprite, border, shade, f);
        }
    }
    // Applied after the shadow, which therefore keeps its colour when the control is pressed or
    // disabled.
    color = StateTint(image, color);
    float fill = image.type() == Image::Type::Filled ? image.fillAmount() : 1.0f;
    if (fill <= 0.0f) return;
    if (image.type() != Image::Type::Filled) {
        DrawGrid(k, size, sprite, border, color, f);
        return;
    }
    // A sliced bar is redrawn at a shorter size instead of being cropped, so both ends keep their
    // corners: 200 by 20 at fill 0.25 becomes a 50 by 20 sliced rectangle.
    if (image.fillMethod() != Image::FillMethod::Radial360 && sprite && sprite->sliceBorder > 0 &&
        image.sliceSize() > 0.0f) {
        bool across = image.fillMethod() == Image::FillMethod::Horizontal;
        glm::vec2 shown = across ? glm::vec2(fill, 1.0f) : glm::vec2(1.0f, fill);
        Corners part{k.bl, k.At(0.0f, shown.y), k.At(shown.x, shown.y), k.At(shown.x, 0.0f)};
        DrawGrid(part, size * shown, sprite, image.sliceSize(), color, f);
        return;
    }
    // Texture v runs down the image (row 0 at the top).
    auto vertex = [&](float u, float v) {
        glm::vec2 uv = sprite ? glm::vec2(u, 1.0f - v) : solid;
        f.uiVertices.push_back({k.At(u, v), uv, color});
    };
    // Has to follow the shadow, whose DrawGrid may have left a batch with another texture at the
    // end.
    uint32_t base = Begin(f, texture);
    uint32_t added = 0;
    // A full radial fill needs no fan and takes the quad below, where both extents stay 1.
    if (image.fillMethod() == Image::FillMethod::Radial360 && fill < 1.0f) {
        // A fan from the centre, starting at the top and turning clockwise (or not) by fill x 360 degrees.
        vertex(0.5f, 0.5f);
        // Fill 0.25 gives 12 steps of 7.5 degrees; a tiny fill still gets one triangle.
        int steps = std::max(1, static_cast<int>(std::ceil(kRadialSteps * fill)));
        float sign = image.fillClockwise() ? 1.0f : -1.0f;
        for (int i = 0; i <= steps; ++i) {
            float a = sign * glm::two_pi<float>() * fill * static_cast<float>(i) / static_cast<float>(steps);
            // Sine for x and cosine for y put angle 0 at the top and make positive angles turn
            // clockwise.
            glm::vec2 d(std::sin(a), std::cos(a));
            // Dividing by the larger component stretches the unit direction to the edge: at 45
            // degrees (0.707, 0.707) becomes (0.5, 0.5), the corner.
            glm::vec2 p = d * (0.5f / std::max(std::fabs(d.x), std::fabs(d.y)));  // onto the square's edge
            vertex(0.5f + p.x, 0.5f + p.y);
            // The first rim point has no predecessor. The centre is vertex base, so rim points i -
            // 1 and i are base + i and base + i + 1.
            if (i > 0)
                f.uiIndices.insert(f.uiIndices.end(), {base, base + static_cast<uint32_t>(i),
                                                       base + static_cast<uint32_t>(i) + 1});
        }
        added = static_cast<uint32_t>(steps) * 3;
    } else {
        // Position and texture share these limits, so the sprite is cropped from the left or
        // bottom edge, not squeezed.
        float u1 = image.fillMethod() == Image::FillMethod::Horizontal ? fill : 1.0f;
        float v1 = image.fillMethod() == Image::FillMethod::Vertical ? fill : 1.0f;
        vertex(0, 0);
        vertex(0, v1);
        vertex(u1, v1);
        vertex(u1, 0);
        f.uiIndices.insert(f.uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        added = 6;
    }
    f.uiBatches.back().indexCount += added;
}

void UiBuilder::DrawLabel(const Label& label, float groupAlpha, const Shadow* shadow, RenderFrame& f) {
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
        // The epoch the glyphs are placed in: when a later line grows the atlas or starts it over, the lines
        // placed before it are stale, and the label is laid out again (in this frame's second pass).
        uint64_t epoch = fonts_.atlasEpoch();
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
        c.blockMin = glm::vec2(1e9f);
        c.blockMax = glm::vec2(-1e9f);
        std::vector<PlacedGlyph> glyphs;
        for (const TextLine& line : layout.lines) {
            if (!line.runs.empty() && line.width > 0.0f) {
                glm::vec2 start = line.runs.front().position;
                c.blockMin = glm::min(c.blockMin, start);
                c.blockMax = glm::max(c.blockMax, start + glm::vec2(line.width, layout.lineHeight));
            }
            for (const PlacedRun& run : line.runs) {
                glyphs.clear();
                fonts_.Glyphs(run.text, label.fontSize(), run.bold, pixelSize, run.position, glyphs);
                for (const PlacedGlyph& g : glyphs)
                    c.quads.push_back({g.min, g.max, g.uvMin, g.uvMax, run.colour});
            }
        }
        c.epoch = epoch;
    }
    if (c.quads.empty()) return;
    glm::vec2 topLeft(rect.min.x, rect.max().y);
    // Label space runs down from the box's top-left; a shadow's offset runs up.
    auto at = [&](float x, float y) {
        return glm::vec2(toWorld * glm::vec4(topLeft.x + x, topLeft.y - y, 0.0f, 1.0f));
    };
    auto ink = [&](const GlyphQuad& q, const glm::vec4* tint) {
        glm::vec4 col = tint ? glm::vec4(glm::vec3(*tint), tint->a * q.color.a) : q.color;
        col.a *= groupAlpha;
        return col;
    };
    auto emit = [&](glm::vec2 offset, const glm::vec4* tint) {
        uint32_t base = Begin(f, 0);
        for (const GlyphQuad& q : c.quads) {
            glm::vec4 col = ink(q, tint);
            f.uiVertices.push_back({at(q.min.x + offset.x, q.max.y - offset.y), {q.uvMin.x, q.uvMax.y}, col});
            f.uiVertices.push_back({at(q.min.x + offset.x, q.min.y - offset.y), {q.uvMin.x, q.uvMin.y}, col});
            f.uiVertices.push_back({at(q.max.x + offset.x, q.min.y - offset.y), {q.uvMax.x, q.uvMin.y}, col});
            f.uiVertices.push_back({at(q.max.x + offset.x, q.max.y - offset.y), {q.uvMax.x, q.uvMax.y}, col});
            f.uiIndices.insert(f.uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            base += 4;
        }
        f.uiBatches.back().indexCount += static_cast<uint32_t>(c.quads.size() * 6);
    };
    // The bounds on screen of a box in label space.
    auto bounds = [&](glm::vec2 lo, glm::vec2 hi, glm::vec2& min, glm::vec2& max) {
        min = glm::vec2(1e9f);
        max = glm::vec2(-1e9f);
        for (glm::vec2 p : {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, lo.y), at(hi.x, hi.y)}) {
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
    };
    DrawnLabel drawn;
    if (label.backdrop.a > 0.0f && c.blockMin.x < c.blockMax.x) {
        glm::vec2 lo = c.blockMin - label.backdropPadding, hi = c.blockMax + label.backdropPadding;
        glm::vec4 plate = label.backdrop;
        plate.a *= groupAlpha * label.color().a;
        glm::vec2 size = hi - lo;
        DrawGrid({at(lo.x, hi.y), at(lo.x, lo.y), at(hi.x, lo.y), at(hi.x, hi.y)}, size,
                 sprites_.Get("rounded"), 0.5f * size.y, plate, f);
        drawn.plate = plate;
        bounds(lo, hi, drawn.plateMin, drawn.plateMax);
    }
    if (shadow) emit(shadow->offset, &shadow->color);
    emit(glm::vec2(0.0f), nullptr);
    if (!f.recordLabels) return;
    drawn.label = &label;
    bounds(c.blockMin, c.blockMax, drawn.min, drawn.max);
    drawn.firstGlyph = static_cast<uint32_t>(f.drawnGlyphs.size());
    drawn.glyphCount = static_cast<uint32_t>(c.quads.size());
    for (const GlyphQuad& q : c.quads) {
        DrawnGlyph& g = f.drawnGlyphs.emplace_back();
        bounds(q.min, q.max, g.min, g.max);
        g.color = ink(q, nullptr);
    }
    f.drawnLabels.push_back(drawn);
}

}  // namespace fl
