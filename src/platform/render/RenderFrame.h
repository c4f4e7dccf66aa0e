#pragma once
// RenderFrame: everything a back end needs to draw one frame, built on the CPU (FrameBuilder) as plain
// arrays, so the GLES 3 back end only uploads and draws, and the null back end can stand in for it headless
// and in benchmarks. Pointers into meshes and materials are valid until the end of the frame.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/ScreenInsets.h"
#include "platform/render/RenderQuality.h"

namespace fl {

class Mesh;
class Material;
class Label;

struct ViewData {
    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float fogStart = 0.0f;  // lit meshes fade into clearColor between these distances; off when end <= start
    float fogEnd = 0.0f;
};

struct LightData {
    glm::vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
    glm::vec3 color{1.0f};
    glm::vec3 ambient{0.4f};
    bool shadows = false;
    float shadowStrength = 0.5f;
    glm::mat4 shadowViewProjection{1.0f};  // world to the shadow map's clip space
};

struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

// Instances [first, first + count) of one mesh with one material: one draw call.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t first = 0;
    uint32_t count = 0;
};

// Lines and particles: camera-facing triangles, blended. uv (0.5, 0.5) is a quad's centre; the shader fades
// towards uv's edges, which rounds particles and softens the sides of lines.
struct EffectVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.5f};
    glm::vec4 color{1.0f};
};

// UI in screen pixels, origin bottom-left.
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

enum class TextureKind { Rgba, Alpha };

// A texture the UI draws from. The back end uploads it again whenever `version` changes.
struct TextureImage {
    TextureKind kind = TextureKind::Rgba;
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;  // width * height * (4 for Rgba, 1 for Alpha) bytes
    uint64_t version = 0;
    int sliceBorder = 0;  // texels at each edge that a sliced image keeps unstretched
};

// Triangles [firstIndex, firstIndex + indexCount) of the UI, drawn from one texture (-1: plain colour).
struct UiBatch {
    int texture = -1;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Wall time of each step of drawing a frame, in milliseconds, taken only when the back end is asked to time
// them (GlesSettings::timePasses): each timed pass then ends with glFinish, so the passes run one after the
// other and each is charged its own work.
struct PassTimes {
    double build = 0;       // the frame built on the CPU (FrameBuilder)
    double shadow = 0;      // the shadow map (0 when it was kept)
    double background = 0;  // the cached background: drawn into its picture, or copied from it
    double opaque = 0;
    double transparent = 0;
    double effects = 0;  // lines and particles
    double ui = 0;
    double resolve = 0;  // the picture copied (or resolved from its samples) into the window
    double swap = 0;     // the window's buffers swapped (told by the window, timed or not)
    double frame = 0;    // the whole drawn frame, from the start of its engine frame to the swap's end
};

// A label as the UI part of the frame drew it, recorded only on request (RenderService::SetRecordingLabels),
// so that a check on a screenshot knows what lies where. Screen pixels, origin bottom-left; boxes are the
// bounds of what was drawn, however the label is turned or scaled.
struct DrawnGlyph {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec4 color{1.0f};  // as drawn: its run's colour, the label's fade included
};
struct DrawnLabel {
    const Label* label = nullptr;    // valid until the end of the frame
    glm::vec2 min{0.0f}, max{0.0f};  // the lines' box
    glm::vec4 plate{0.0f};           // the backdrop plate as drawn; none while its alpha is 0
    glm::vec2 plateMin{0.0f}, plateMax{0.0f};
    uint32_t firstGlyph = 0, glyphCount = 0;  // in RenderFrame::drawnGlyphs
};

struct RenderStats {
    int meshRenderers = 0;
    int culled = 0;
    int drawCalls = 0;  // counted by the back end
    int labels = 0;
    PassTimes passes;
};

struct RenderFrame {
    int screenWidth = 0;
    int screenHeight = 0;
    ScreenInsets screenInsets;  // the engine's, for the banners' places
    ViewData view;
    LightData light;
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> opaque;  // sorted by material and mesh
    // Opaque scenery that neither casts nor receives shadows (in Low: that casts none), drawn after the
    // opaque batches, or, in Low, kept in a cached picture while the camera rests.
    std::vector<MeshBatch> background;
    // Low: the casters at rest, kept with their blobs (backgroundBlobs) in a second picture over the
    // scenery's, which is made again at most once a second; until then they are drawn over the scenery's.
    std::vector<MeshBatch> resting;
    std::vector<MeshBatch> transparent;         // back to front
    std::vector<MeshBatch> shadowCasters;       // High; Low has no shadow map and draws blobs instead
    std::vector<EffectVertex> blobs;            // Low: triangles of soft discs under the casters
    std::vector<EffectVertex> backgroundBlobs;  // Low: the discs of the casters kept in the background
    std::vector<EffectVertex> effects;          // triangles: lines, then particles
    std::vector<EffectVertex> onTopEffects;     // lines drawn on top: after the scene, over its depth
    std::vector<UiVertex> uiVertices;
    std::vector<uint32_t> uiIndices;
    std::vector<UiBatch> uiBatches;
    std::vector<const TextureImage*> textures;  // by UiBatch::texture
    RenderStats stats;
    double time = 0;  // the engine's real-time clock, seconds: when a kept picture was made (not drawn)
    RenderQuality quality = RenderQuality::High;  // set by the render service, kept by Clear
    bool recordLabels = false;                    // likewise; fills the two below
    std::vector<DrawnLabel> drawnLabels;          // in drawing order
    std::vector<DrawnGlyph> drawnGlyphs;

    void Clear();
};

}  // namespace fl
