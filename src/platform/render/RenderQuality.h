#pragma once
// The renderer's quality tiers and the choice between them.
//
// High is the full look. Low draws everything High draws (meshes, lines, effects, UI) for far less fill:
// no multisampling; light worked out per vertex; blob shadows under the pieces instead of a shadow map; and
// the background (every opaque surface that casts no shadow, which then looks the same from frame to
// frame) kept in a cached picture while the camera rests, so a frame starts from a copy of it.
#include <optional>
#include <string_view>

namespace fl {

enum class RenderQuality { High, Low };

// What the renderer is told to draw at: a fixed tier, or Auto (AutoQuality.h).
enum class QualityChoice { Auto, High, Low };

// "auto", "high" or "low"; nothing for any other text.
std::optional<QualityChoice> ParseQualityChoice(std::string_view text);
const char* QualityName(RenderQuality quality);
const char* QualityChoiceName(QualityChoice choice);  // "Auto", "High", "Low"

// Whether a GL renderer's name (GL_RENDERER) is a software rasteriser's (Mesa's llvmpipe and softpipe,
// SwiftShader): there every frame at High is many times too slow, so Auto need not measure to know it.
bool IsSoftwareRendererName(std::string_view name);

}  // namespace fl
