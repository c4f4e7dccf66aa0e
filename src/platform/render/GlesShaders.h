#pragma once
// GLSL ES 3.00 sources of the renderer's programs.
namespace fl::gles {

// Lit meshes, instanced: per-vertex position, normal and colour; per-instance model matrix and colour. The
// directional light has a Blinn-Phong highlight, and the shadow map is sampled with a 5 x 5 filtered
// comparison for soft edges. Far surfaces fade into the fog colour (the clear colour) with distance.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowViewProjection;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_world;
out vec4 v_shadow;
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(i_model) * a_normal;
    v_color = a_color * i_color;
    v_shadow = u_shadowViewProjection * world;
    gl_Position = u_viewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_world;
in vec4 v_shadow;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform float u_shadowStrength;
uniform float u_smoothness;
uniform int u_lit;
uniform int u_shadows;
uniform vec2 u_shadowTexel;
uniform sampler2DShadow u_shadowMap;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;
vec3 Fogged(vec3 rgb) {
    if (u_fogRange.y <= u_fogRange.x) return rgb;
    float f = clamp((length(v_world - u_eye) - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
    return mix(rgb, u_fogColor, f);
}
float Lightness() {
    if (u_shadows == 0) return 1.0;
    vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float z = p.z - 0.002;
    float sum = 0.0;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            sum += texture(u_shadowMap, vec3(p.xy + vec2(x, y) * u_shadowTexel, z));
    return sum / 25.0;
}
void main() {
    if (u_lit == 0) {
        o_color = vec4(Fogged(v_color.rgb), v_color.a);
        return;
    }
    vec3 n = normalize(v_normal);
    vec3 toLight = -u_lightDirection;
    float lightness = Lightness();
    float direct = max(dot(n, toLight), 0.0) * (1.0 - u_shadowStrength * (1.0 - lightness));
    // Sky from above, a little bounce from below.
    vec3 ambient = u_ambient * (0.8 + 0.2 * n.y);
    vec3 h = normalize(toLight + normalize(u_eye - v_world));
    float shininess = mix(8.0, 96.0, u_smoothness);
    float spec = pow(max(dot(n, h), 0.0), shininess) * u_smoothness * 0.6 * lightness * step(0.0, dot(n, toLight));
    vec3 rgb = v_color.rgb * (ambient + u_lightColor * direct) + u_lightColor * spec;
    o_color = vec4(Fogged(rgb), v_color.a);
}
)";

// The Low tier's lit meshes: the same light and highlight worked out at the vertices, so a fragment only
// adds the fog. Low has no shadow map (its shadows are blobs), and the meshes are small or flat, so the
// picture hardly changes; a software renderer spends most of a frame shading fragments.
inline constexpr const char* kMeshLowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;
uniform mat4 u_viewProjection;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform float u_smoothness;
uniform int u_lit;
out vec4 v_color;
out vec3 v_world;
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    vec4 color = a_color * i_color;
    gl_Position = u_viewProjection * world;
    v_world = world.xyz;
    vec3 rgb = color.rgb;
    if (u_lit != 0) {
        vec3 n = normalize(mat3(i_model) * a_normal);
        vec3 toLight = -u_lightDirection;
        vec3 h = normalize(toLight + normalize(u_eye - world.xyz));
        float shininess = mix(8.0, 96.0, u_smoothness);
        float spec = pow(max(dot(n, h), 0.0), shininess) * u_smoothness * 0.6 * step(0.0, dot(n, toLight));
        rgb = color.rgb * (u_ambient * (0.8 + 0.2 * n.y) + u_lightColor * max(dot(n, toLight), 0.0)) +
              u_lightColor * spec;
    }
    v_color = vec4(rgb, color.a);
}
)";

// The fog stays per fragment: a large face (the meadow's ground) has its corners far out in the haze.
inline constexpr const char* kMeshLowFragment = R"(#version 300 es
precision highp float;
in vec4 v_color;
in vec3 v_world;
uniform vec3 u_eye;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;
void main() {
    float fog = u_fogRange.y <= u_fogRange.x ? 0.0
        : clamp((length(v_world - u_eye) - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
    o_color = vec4(mix(v_color.rgb, u_fogColor, fog), v_color.a);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 i_model;
uniform mat4 u_shadowViewProjection;
void main() {
    gl_Position = u_shadowViewProjection * i_model * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Lines and particles: colour faded towards the quad's edges (uv 0.5 is the middle).
inline constexpr const char* kEffectVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kEffectFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    float d = length((v_uv - 0.5) * 2.0);
    o_color = vec4(v_color.rgb, v_color.a * (1.0 - smoothstep(0.55, 1.0, d)));
}
)";

// UI in screen pixels; an alpha texture (the glyph atlas) gives coverage, an RGBA one is multiplied.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_alphaTexture;
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    o_color = u_alphaTexture == 1 ? vec4(v_color.rgb, v_color.a * t.r) : v_color * t;
}
)";

// The Low tier's cached background, copied into the window with its depth, so what is drawn over it is
// hidden behind its scenery as if the scenery had been drawn this frame. One triangle covers the screen.
inline constexpr const char* kCopyVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kCopyFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D u_color;
uniform highp sampler2D u_depth;
out vec4 o_color;
void main() {
    o_color = texture(u_color, v_uv);
    gl_FragDepth = texture(u_depth, v_uv).r;
}
)";

}  // namespace fl::gles
