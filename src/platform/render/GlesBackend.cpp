#include "platform/render/GlesBackend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/GlesShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"

namespace fl {
namespace {

// On failure the shader is deleted, `error` gets the driver's log and 0 comes back. On success
// `error` is left alone and the caller owns the shader.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The driver cuts its log to fit, terminator included. Zeroing the array leaves a valid
        // empty string if it writes nothing.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The fragment shader is compiled only once the vertex shader has passed, so `error` holds the
// first failure. No attribute locations are bound here: the numbers used in Init and MeshBuffers
// must match those the shader sources declare.
GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked by this and goes when the program does, so both exits
    // below are left with the program alone to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// While a buffer is bound, GL reads its pointer arguments as byte offsets into that buffer.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// FNV-1a over raw bytes: a signature of what a kept picture was drawn from, to know when it is stale.
uint64_t Hash(uint64_t h, const void* data, size_t bytes) {
    // Chained by passing the previous result as `h`. The product wraps modulo 2^64, which unsigned
    // arithmetic defines, and zero bytes return `h` unchanged.
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Hashes the object's own bytes, so it suits plain values without padding. A vector given here
// would have its header hashed instead of its elements; use the pointer and size form for those.
template <class T>
uint64_t Hash(uint64_t h, const T& value) {
    return Hash(h, &value, sizeof value);
}

// The FNV-1a offset basis for 64 bits, where a chain of hashes begins.
constexpr uint64_t kHashStart = 14695981039346656037ull;

uint64_t HashBatches(uint64_t key, const std::vector<MeshBatch>& batches, const RenderFrame& f) {
    for (const MeshBatch& b : batches) {
        key = Hash(key, b.mesh->uid());
        key = Hash(key, glm::vec2(b.material->lit() ? 1.0f : 0.0f, b.material->smoothness()));
        for (uint32_t i = b.first; i < b.first + b.count; ++i)
            key = Hash(key, f.instances[i]);
    }
    return key;
}

// Seconds between two pictures of the casters at rest: each is a whole-screen copy, and pieces come to rest
// one after another.
constexpr double kRestingPictureEvery = 1.0;

// Plain GL names without a destructor, so copies are harmless; GlesBackend's destructor deletes
// what they name.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// A lit mesh program and the uniforms set per batch or per pass.
struct MeshProgram {
    GLuint id = 0;
    // GL silently ignores a uniform set at location -1, so a program that lacks one of these can
    // be handled like the other.
    GLint lit = -1, smoothness = -1, shadows = -1;
};

// Low: a kept picture of part of the background, colour and depth textures the size of the window, and the
// key of what it was drawn from.
struct KeptPicture {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool valid = false;
    uint64_t key = 0;
};

// The version is that of the pixels last uploaded. The size decides whether new pixels can
// overwrite the old storage.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
};

class GlesBackend : public RenderBackend {
  public:
    // A forced drawn copy is a blit taken as refused before it is tried.
    explicit GlesBackend(const GlesSettings& settings)
        : settings_(settings),
          blitTried_(settings.drawBackgroundCopy),
          blitFailed_(settings.drawBackgroundCopy) {}
    ~GlesBackend() override;
    bool Init(std::string& error);
    void Draw(RenderFrame& frame) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    void Prepare(const RenderFrame& like, const std::vector<const Mesh*>& meshes,
                 const std::vector<RenderQuality>& tiers) override;
    Made made() const override {
        return {static_cast<int64_t>(meshes_.size()), static_cast<int64_t>(drawStatesSeen_.size()),
                sceneryPictures_, restingPictures_};
    }

  private:
    // Where a draw call is made from, which fixes the pipeline state it is drawn with.
    enum class Site {
        ShadowCasters,
        Opaque,
        Blobs,
        Transparent,
        CacheOpaque,
        CacheBlobs,
        CacheCopy,
        DrawnCopy,
        Blit,
        Effects,
        OnTopEffects,
        UiAlpha,
        UiColour,
        Resolve
    };
    // How much of the background a frame starts from.
    enum class Copied { Nothing, Scenery, All };
    // Counts the draw states drawn for the first time (the site, the tier and the target drawn into).
    void Drawing(Site site, GLuint target);
    const GpuMesh& MeshBuffers(const Mesh& mesh);
    void BindInstances(uint32_t first);
    GLuint Texture(const TextureImage& image);
    void DrawBatches(const std::vector<MeshBatch>& batches, RenderFrame& f, bool materials);
    void SizeShadowMap(int size);
    void UseTier(RenderQuality tier);
    void ShadowPass(RenderFrame& f);
    void UseMeshProgram(RenderFrame& f, bool shadows);
    void MeshPass(RenderFrame& f, Copied copied);
    uint64_t SceneryKey(const RenderFrame& f) const;
    bool CacheTarget(KeptPicture& picture, int width, int height);
    void MakeRestingPicture(RenderFrame& f);
    Copied CopyBackground(RenderFrame& f);
    void DrawEffects(const std::vector<EffectVertex>& vertices, RenderFrame& f);
    void EffectPass(RenderFrame& f);
    void UiPass(RenderFrame& f);
    GLuint PictureTarget(int width, int height);
    void ResolvePicture();
    // With timing on: waits for the GL and adds the time since the last mark to `into`.
    void Mark(double& into);

    GlesSettings settings_;
    MeshProgram highMesh_, lowMesh_;
    const MeshProgram* mesh_ = &highMesh_;  // the tier's
    GLuint shadowProgram_ = 0, effectProgram_ = 0, uiProgram_ = 0, copyProgram_ = 0;
    GLuint instanceBuffer_ = 0;
    GLuint effectVao_ = 0, effectVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLuint copyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    GLuint whiteTexture_ = 0;
    RenderQuality tier_ = RenderQuality::High;
    int shadowSize_ = 0;
    // Low: the background's kept pictures, made once what they are drawn from has held still a frame and
    // used while it holds: the scenery's (drawn again only when the view, the light or the scenery
    // changes), and over it the casters' at rest (made from the scenery's, at most once a second).
    KeptPicture scenery_, resting_;
    bool cacheFailed_ = false;
    bool blitTried_ = false, blitFailed_ = false;  // whether the window's depth can be blitted into
    uint64_t lastSceneryKey_ = 0, lastRestingKey_ = 0;
    double restingMadeAt_ = 0;
    bool restingMade_ = false;
    int64_t sceneryPictures_ = 0, restingPictures_ = 0;
    // The multisampled target the passes draw into (pictureFbo_), or the window's framebuffer (0) without
    // one.
    GLuint pictureFbo_ = 0, pictureColor_ = 0, pictureDepth_ = 0;
    GLuint drawTarget_ = 0;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    bool pictureFailed_ = false;
    bool pictureResolved_ = false;  // once; a driver that cannot resolve it is known after the first try
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_set<uint64_t> drawStatesSeen_;
    std::unordered_map<const TextureImage*, GpuTexture> textures_;
    // The size of the last frame drawn, which ReadPixels reads back; 0 until then.
    int width_ = 0, height_ = 0;
    std::chrono::steady_clock::time_point mark_;
};

GlesBackend::~GlesBackend() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [image, t] : textures_)
        glDeleteTextures(1, &t.id);
    GLuint buffers[] = {instanceBuffer_, effectVbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {effectVao_, uiVao_, copyVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint framebuffers[] = {shadowFbo_, pictureFbo_, scenery_.fbo, resting_.fbo};
    glDeleteFramebuffers(4, framebuffers);
    GLuint renderbuffers[] = {pictureColor_, pictureDepth_};
    glDeleteRenderbuffers(2, renderbuffers);
    GLuint tex[] = {shadowMap_,     whiteTexture_,  scenery_.color,
                    scenery_.depth, resting_.color, resting_.depth};
    glDeleteTextures(6, tex);
    for (GLuint p : {highMesh_.id, lowMesh_.id, shadowProgram_, effectProgram_, uiProgram_, copyProgram_})
        if (p) glDeleteProgram(p);
}

// Each program is linked only if the one before it was, so checking the last covers them all and
// `error` tells of the first that failed.
bool GlesBackend::Init(std::string& error) {
    highMesh_.id = Link(gles::kMeshVertex, gles::kMeshFragment, error);
    if (highMesh_.id) lowMesh_.id = Link(gles::kMeshLowVertex, gles::kMeshLowFragment, error);
    if (lowMesh_.id) shadowProgram_ = Link(gles::kShadowVertex, gles::kShadowFragment, error);
    if (shadowProgram_) effectProgram_ = Link(gles::kEffectVertex, gles::kEffectFragment, error);
    if (effectProgram_) uiProgram_ = Link(gles::kUiVertex, gles::kUiFragment, error);
    if (uiProgram_) copyProgram_ = Link(gles::kCopyVertex, gles::kCopyFragment, error);
    if (!copyProgram_) return false;
    // These are looked up once because they are set per batch or per pass; the rest are found by
    // name when a program is put to use.
    for (MeshProgram* p : {&highMesh_, &lowMesh_}) {
        p->lit = glGetUniformLocation(p->id, "u_lit");
        p->smoothness = glGetUniformLocation(p->id, "u_smoothness");
        p->shadows = glGetUniformLocation(p->id, "u_shadows");
    }
    // Sampler units are stored in the program, so setting them once is enough. CopyBackground must
    // bind the colour to unit 0 and the depth to unit 1 to match.
    glUseProgram(copyProgram_);
    glUniform1i(glGetUniformLocation(copyProgram_, "u_color"), 0);
    glUniform1i(glGetUniformLocation(copyProgram_, "u_depth"), 1);
    glUseProgram(0);
    glGenVertexArrays(1, &copyVao_);

    glGenBuffers(1, &instanceBuffer_);

    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectVbo_);
    // glVertexAttribPointer records the buffer bound at that moment, so the vertex buffer is bound
    // before the layout is set. Later glBufferData calls on the same buffer leave this layout
    // valid.
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          Offset(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), Offset(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          Offset(offsetof(EffectVertex, color)));

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The element buffer binding is part of the vertex array, so it must be made while uiVao_ is
    // bound. UiPass relies on it when it uploads indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, color)));
    // Unbound so that a later element buffer binding cannot change the UI's vertex array.
    glBindVertexArray(0);

    // The shadow map: a depth texture compared in hardware, so each tap is already filtered.
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // A token size until the first shadow pass: a run that starts in Low never holds the full map.
    SizeShadowMap(1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup passes where the reference depth is not beyond the stored one: with 0.6 stored, a
    // surface at 0.5 gives 1 (lit) and one at 0.7 gives 0 (in shadow).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has depth and no colour, so drawing and reading colour are switched off for
    // it.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // Checked at the token size. SizeShadowMap later gives the same texture new storage in the
    // same format, so the attachment stays in place.
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }

    // The filters are left at GL's defaults, which expect mipmaps: a 1x1 level is already a full
    // mipmap chain, so the texture is complete.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    return true;
}

// Uploads a mesh the first time its uid is seen and afterwards returns the stored entry without
// looking at the vertices, so changed geometry shows only under a new uid. The reference stays
// valid when other meshes are added, since unordered_map does not move its elements.
const GpuMesh& GlesBackend::MeshBuffers(const Mesh& mesh) {
    auto it = meshes_.find(mesh.uid());
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, color)));
    // Bound while the mesh's vertex array is, which records it; drawing then needs only the vertex
    // array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Attributes 3 to 6 are the columns of the model matrix and 7 is the colour. Divisor 1
    // advances them once per instance instead of once per vertex. They have no pointers yet:
    // BindInstances must set them before the first draw.
    for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return meshes_.emplace(mesh.uid(), g).first->second;
}

// Points the bound mesh's instance attributes at instance `first` of the frame's instance buffer.
void GlesBackend::BindInstances(uint32_t first) {
    // ES 3.0 has no draw call that starts at a given instance, so the pointers are moved instead.
    // The mesh's vertex array must be bound, as it records them. For `first` = 5, column 2 of the
    // matrix is read from 5 * sizeof(MeshInstance) + 32 bytes, plus the offset of `model`.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t base = first * sizeof(MeshInstance);
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              Offset(base + offsetof(MeshInstance, model) + col * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          Offset(base + offsetof(MeshInstance, color)));
}

GLuint GlesBackend::Texture(const TextureImage& image) {
    // Looked up by the image's address. An image not seen before gets an empty entry whose id 0
    // marks it as fresh. A hit returns without binding anything, so the caller binds the result
    // itself.
    GpuTexture& t = textures_[&image];
    if (t.id && t.version == image.version) return t.id;
    bool fresh = !t.id;
    if (fresh) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are tightly packed. At one byte per pixel a row 5 wide has 5 bytes, and GL's default
    // alignment of 4 would step 8 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An alpha image goes up as a single red channel, and UiPass tells the shader so through
    // u_alphaTexture.
    bool alpha = image.kind == TextureKind::Alpha;
    GLenum format = alpha ? GL_RED : GL_RGBA;
    // A changed picture of the same size is written over the old one: a new one beside it would be held
    // until the frames still reading the old one are done.
    if (!fresh && t.width == image.width && t.height == image.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, format, GL_UNSIGNED_BYTE,
                        image.pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, image.width, image.height, 0, format,
                     GL_UNSIGNED_BYTE, image.pixels);
        t.width = image.width;
        t.height = image.height;
    }
    // Parameters stay with the texture object, so they are set once. Without the minifying filter
    // the texture would count as incomplete, since no mipmaps are made.
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    t.version = image.version;
    return t.id;
}

// Draws with the program now in use, reading the instances that Draw uploaded. With `materials`
// true that program must be mesh_, because the uniform locations are taken from it; the shadow
// pass passes false, as it uses another program.
void GlesBackend::DrawBatches(const std::vector<MeshBatch>& batches, RenderFrame& f, bool materials) {
    for (const MeshBatch& b : batches) {
        const GpuMesh& g = MeshBuffers(*b.mesh);
        glBindVertexArray(g.vao);
        BindInstances(b.first);
        if (materials) {
            glUniform1i(mesh_->lit, b.material->lit() ? 1 : 0);
            glUniform1f(mesh_->smoothness, b.material->smoothness());
        }
        // The null pointer is offset 0 in the index buffer recorded by the vertex array.
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++f.stats.drawCalls;
    }
}

void GlesBackend::SizeShadowMap(int size) {
    // Nothing to do at the same size. Otherwise the new storage has undefined contents, so it must
    // be cleared before it is read, as ShadowPass does.
    if (size == shadowSize_) return;
    shadowSize_ = size;
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
}

// A change of tier: the memory only the other tier uses goes back, and nothing kept from it is used.
void GlesBackend::UseTier(RenderQuality tier) {
    if (tier == tier_) return;
    tier_ = tier;
    scenery_.valid = resting_.valid = false;
    if (tier == RenderQuality::High) return;
    // Low draws into the window, without a shadow map.
    SizeShadowMap(1);
    if (pictureFbo_) {
        glDeleteFramebuffers(1, &pictureFbo_);
        GLuint renderbuffers[] = {pictureColor_, pictureDepth_};
        glDeleteRenderbuffers(2, renderbuffers);
        pictureFbo_ = pictureColor_ = pictureDepth_ = 0;
        pictureWidth_ = pictureHeight_ = 0;
    }
}

void GlesBackend::ShadowPass(RenderFrame& f) {
    SizeShadowMap(settings_.shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "u_shadowViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(f.light.shadowViewProjection));
    // The light's view is an ordinary right-handed one: faces wind the other way than in the camera's.
    // Drawing back faces only keeps lit surfaces from shadowing themselves.
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    Drawing(Site::ShadowCasters, shadowFbo_);
    DrawBatches(f.shadowCasters, f, false);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    glViewport(0, 0, f.screenWidth, f.screenHeight);
}

// Sets the program, its uniforms and the GL state for opaque meshes together, so it can be called
// again whenever something else has changed them. Names the chosen program lacks give location -1
// and are ignored.
void GlesBackend::UseMeshProgram(RenderFrame& f, bool shadows) {
    mesh_ = tier_ == RenderQuality::Low ? &lowMesh_ : &highMesh_;
    glUseProgram(mesh_->id);
    auto loc = [&](const char* name) { return glGetUniformLocation(mesh_->id, name); };
    glUniformMatrix4fv(loc("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(f.view.viewProjection));
    glUniformMatrix4fv(loc("u_shadowViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(f.light.shadowViewProjection));
    glUniform3fv(loc("u_lightDirection"), 1, glm::value_ptr(f.light.direction));
    glUniform3fv(loc("u_lightColor"), 1, glm::value_ptr(f.light.color));
    glUniform3fv(loc("u_ambient"), 1, glm::value_ptr(f.light.ambient));
    glUniform3fv(loc("u_eye"), 1, glm::value_ptr(f.view.cameraPosition));
    glUniform1f(loc("u_shadowStrength"), f.light.shadowStrength);
    glUniform3fv(loc("u_fogColor"), 1, glm::value_ptr(glm::vec3(f.view.clearColor)));
    glUniform2f(loc("u_fogRange"), f.view.fogStart, f.view.fogEnd);
    glUniform1i(mesh_->shadows, shadows ? 1 : 0);
    // A step of one and a half shadow map texels in texture coordinates: for a map 2048 wide, 1.5
    // / 2048 is about 0.00073.
    float texel = 1.5f / static_cast<float>(shadowSize_);
    glUniform2f(loc("u_shadowTexel"), texel, texel);
    // Bound anew on each call because the drawn copy of the background puts its depth texture on
    // unit 1. Unit 0 is made active again for the texture work that follows.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glUniform1i(loc("u_shadowMap"), 1);
    glActiveTexture(GL_TEXTURE0);
    // The camera's view mirrors z, so faces wound counter-clockwise from outside appear clockwise.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlesBackend::MeshPass(RenderFrame& f, Copied copied) {
    bool shadows = f.light.shadows && !f.shadowCasters.empty();
    UseMeshProgram(f, shadows);
    const bool live = copied != Copied::All;  // some of the background is drawn here
    const bool liveScenery = copied == Copied::Nothing;
    if (!f.opaque.empty() || (live && !f.resting.empty()) || (liveScenery && !f.background.empty()))
        Drawing(Site::Opaque, drawTarget_);
    DrawBatches(f.opaque, f, true);
    Mark(f.stats.passes.opaque);
    if (!f.blobs.empty() || (live && !f.backgroundBlobs.empty())) Drawing(Site::Blobs, drawTarget_);
    if (live) {
        // Last of the opaque surfaces: most of it lies behind what was drawn already, and is not shaded.
        glUniform1i(mesh_->shadows, 0);
        if (liveScenery) DrawBatches(f.background, f, true);
        DrawBatches(f.resting, f, true);
        if (!f.backgroundBlobs.empty()) DrawEffects(f.backgroundBlobs, f);
        Mark(f.stats.passes.background);
    }
    if (!f.blobs.empty()) DrawEffects(f.blobs, f);
    if (!f.blobs.empty() || !f.backgroundBlobs.empty()) {
        UseMeshProgram(f, false);
        Mark(f.stats.passes.opaque);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Low: glass and other see-through surfaces take no shadow lookups.
    glUniform1i(mesh_->shadows, shadows && tier_ == RenderQuality::High ? 1 : 0);
    if (!f.transparent.empty()) Drawing(Site::Transparent, drawTarget_);
    DrawBatches(f.transparent, f, true);
    Mark(f.stats.passes.transparent);
}

uint64_t GlesBackend::SceneryKey(const RenderFrame& f) const {
    uint64_t key = Hash(kHashStart, f.view.viewProjection);
    key = Hash(key, f.view.cameraPosition);
    key = Hash(key, f.view.clearColor);
    key = Hash(key, glm::vec2(f.view.fogStart, f.view.fogEnd));
    key = Hash(key, f.light.direction);
    key = Hash(key, f.light.color);
    key = Hash(key, f.light.ambient);
    key = Hash(key, glm::ivec2(f.screenWidth, f.screenHeight));
    return HashBatches(key, f.background, f);
}

// The cached picture's target: a colour and a depth texture the size of the window, (re)made as needed. A
// driver that refuses it is reported once; Low then draws the background every frame.
bool GlesBackend::CacheTarget(KeptPicture& picture, int width, int height) {
    if (cacheFailed_) return false;
    if (picture.fbo && width == picture.width && height == picture.height) return true;
    if (!picture.fbo) {
        glGenFramebuffers(1, &picture.fbo);
        glGenTextures(1, &picture.color);
        glGenTextures(1, &picture.depth);
    }
    auto setUp = [](GLuint texture, GLenum internal, GLenum format, GLenum type, int w, int h) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    setUp(picture.color, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
    // The window's depth format, so that the picture can be blitted into it. The size of an attachment the
    // window lacks is an error to ask for (WebGL logs it), so whether it has one comes first.
    GLint stencilType = GL_NONE, stencilBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &stencilType);
    if (stencilType != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    GLenum depthAttachment = GL_DEPTH_ATTACHMENT;
    if (stencilBits > 0) {
        setUp(picture.depth, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, width, height);
        depthAttachment = GL_DEPTH_STENCIL_ATTACHMENT;
    } else {
        setUp(picture.depth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, picture.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, depthAttachment, GL_TEXTURE_2D, picture.depth, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    if (!complete) {
        Log::Warning("Renderer: no target for the cached background; drawing it every frame");
        cacheFailed_ = true;
        return false;
    }
    picture.width = width;
    picture.height = height;
    return true;
}

// Low, while the camera rests: the scenery is drawn once into its kept picture, after a frame in which
// nothing it depends on changed (a moving or shaking camera changes it every frame, and then the picture
// would only cost more), and from then on each frame starts from a copy of it, colour and depth, instead of
// a clear. The casters at rest are drawn over that copy, or, once they have held still a frame, kept with
// their blobs in a second picture made from the scenery's, and each frame starts from that one. A caster
// that moves takes that picture out of use: the frames start from the scenery's again, with the casters
// still at rest drawn over it, until the next picture of them, at most once a second.
GlesBackend::Copied GlesBackend::CopyBackground(RenderFrame& f) {
    if ((f.background.empty() && f.resting.empty()) || tier_ != RenderQuality::Low) return Copied::Nothing;
    uint64_t key = SceneryKey(f);
    bool still = key == lastSceneryKey_;
    lastSceneryKey_ = key;
    if (!(scenery_.valid && key == scenery_.key)) {
        scenery_.valid = resting_.valid = false;
        if (!still || !CacheTarget(scenery_, f.screenWidth, f.screenHeight)) return Copied::Nothing;
        glBindFramebuffer(GL_FRAMEBUFFER, scenery_.fbo);
        glViewport(0, 0, f.screenWidth, f.screenHeight);
        glm::vec4 clear = f.view.clearColor;
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!f.background.empty()) {
            UseMeshProgram(f, false);
            Drawing(Site::CacheOpaque, scenery_.fbo);
            DrawBatches(f.background, f, true);
        }
        scenery_.valid = true;
        scenery_.key = key;
        ++sceneryPictures_;
    }
    MakeRestingPicture(f);
    const KeptPicture& from = resting_.valid ? resting_ : scenery_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawTarget_);
    if (!blitFailed_) {
        // A straight copy where the window's depth format allows it (most drivers); else drawn through.
        if (!blitTried_) glGetError();
        Drawing(Site::Blit, drawTarget_);
        glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, from.width, from.height,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        if (!blitTried_) {
            blitFailed_ = glGetError() != GL_NO_ERROR;
            if (blitFailed_)
                Log::Info(
                    "Renderer: the window takes no blit of the cached background; it is drawn in instead");
        }
        blitTried_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    if (blitFailed_) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Drawing(Site::DrawnCopy, drawTarget_);
        glUseProgram(copyProgram_);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, from.depth);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, from.color);
        glDisable(GL_CULL_FACE);
        // A copy, not a blend: the cache's alpha is below 1 where blobs were blended into it, and the last
        // frame's UI pass left blending on.
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        glBindVertexArray(copyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthFunc(GL_LESS);
    }
    ++f.stats.drawCalls;
    return resting_.valid ? Copied::All : Copied::Scenery;
}

// The casters at rest over a copy of the scenery's picture: made when they have held still a frame, a
// second or more after the last one was made.
void GlesBackend::MakeRestingPicture(RenderFrame& f) {
    uint64_t key = HashBatches(scenery_.key, f.resting, f);
    key = Hash(key, f.backgroundBlobs.data(), f.backgroundBlobs.size() * sizeof(EffectVertex));
    bool still = key == lastRestingKey_;
    lastRestingKey_ = key;
    if (resting_.valid && key == resting_.key) return;
    resting_.valid = false;
    bool due = !restingMade_ || f.time < restingMadeAt_ || f.time - restingMadeAt_ >= kRestingPictureEvery;
    if (f.resting.empty() || !still || !due || !CacheTarget(resting_, f.screenWidth, f.screenHeight)) return;
    // The two pictures share their formats, so the scenery's copies straight across.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scenery_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resting_.fbo);
    Drawing(Site::CacheCopy, resting_.fbo);
    glBlitFramebuffer(0, 0, scenery_.width, scenery_.height, 0, 0, resting_.width, resting_.height,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resting_.fbo);
    glViewport(0, 0, f.screenWidth, f.screenHeight);
    UseMeshProgram(f, false);
    Drawing(Site::CacheOpaque, resting_.fbo);
    DrawBatches(f.resting, f, true);
    if (!f.backgroundBlobs.empty()) {
        Drawing(Site::CacheBlobs, resting_.fbo);
        DrawEffects(f.backgroundBlobs, f);
    }
    resting_.valid = true;
    resting_.key = key;
    restingMade_ = true;
    restingMadeAt_ = f.time;
    ++restingPictures_;
}

// Camera-facing or lying triangles, blended and faded towards their edges, over the depth drawn so far.
void GlesBackend::DrawEffects(const std::vector<EffectVertex>& vertices, RenderFrame& f) {
    glUseProgram(effectProgram_);
    glUniformMatrix4fv(glGetUniformLocation(effectProgram_, "u_viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(f.view.viewProjection));
    // Leaves culling off, blending on and depth writes off, so a caller that draws meshes next
    // must call UseMeshProgram. The depth test is not touched here and has to be on already.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    // The buffer is replaced whole on each call, several times in some frames. Draws already
    // issued still read the contents they were given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++f.stats.drawCalls;
}

void GlesBackend::EffectPass(RenderFrame& f) {
    if (!f.effects.empty()) {
        Drawing(Site::Effects, drawTarget_);
        DrawEffects(f.effects, f);
    }
    if (f.onTopEffects.empty()) return;
    glDisable(GL_DEPTH_TEST);
    Drawing(Site::OnTopEffects, drawTarget_);
    DrawEffects(f.onTopEffects, f);
    glEnable(GL_DEPTH_TEST);
}

void GlesBackend::UiPass(RenderFrame& f) {
    if (f.uiBatches.empty()) return;
    glUseProgram(uiProgram_);
    glUniform2f(glGetUniformLocation(uiProgram_, "u_screen"), static_cast<float>(f.screenWidth),
                static_cast<float>(f.screenHeight));
    glUniform1i(glGetUniformLocation(uiProgram_, "u_texture"), 0);
    GLint alphaLoc = glGetUniformLocation(uiProgram_, "u_alphaTexture");
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.uiVertices.size() * sizeof(UiVertex)),
                 f.uiVertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.uiIndices.size() * sizeof(uint32_t)),
                 f.uiIndices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : f.uiBatches) {
        if (b.indexCount == 0) continue;
        const TextureImage* image = b.texture >= 0 && b.texture < static_cast<int>(f.textures.size())
                                        ? f.textures[b.texture]
                                        : nullptr;
        glBindTexture(GL_TEXTURE_2D, image ? Texture(*image) : whiteTexture_);
        bool alpha = image && image->kind == TextureKind::Alpha;
        Drawing(alpha ? Site::UiAlpha : Site::UiColour, drawTarget_);
        glUniform1i(alphaLoc, alpha ? 1 : 0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       Offset(b.firstIndex * sizeof(uint32_t)));
        ++f.stats.drawCalls;
    }
}

// Adds instead of assigning, because a pass may be marked more than once in a frame, as the opaque
// one is around the blobs. Waiting for the GL makes the CPU and GPU take turns, so frames run
// slower with timing on.
void GlesBackend::Mark(double& into) {
    if (!settings_.timePasses) return;
    glFinish();
    auto now = std::chrono::steady_clock::now();
    into += std::chrono::duration<double, std::milli>(now - mark_).count();
    mark_ = now;
}

void GlesBackend::Draw(RenderFrame& f) {
    f.stats.drawCalls = 0;
    if (settings_.timePasses) {
        glFinish();
        mark_ = std::chrono::steady_clock::now();
    }
    UseTier(f.quality);
    width_ = f.screenWidth;
    height_ = f.screenHeight;
    glm::vec4 clear = f.view.hasCamera ? f.view.clearColor : glm::vec4(0.05f, 0.05f, 0.08f, 1.0f);
    drawTarget_ = PictureTarget(f.screenWidth, f.screenHeight);
    if (f.view.hasCamera) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.instances.size() * sizeof(MeshInstance)),
                     f.instances.data(), GL_STREAM_DRAW);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        if (f.light.shadows && !f.shadowCasters.empty()) ShadowPass(f);
        Mark(f.stats.passes.shadow);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    glViewport(0, 0, f.screenWidth, f.screenHeight);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    Copied copied = f.view.hasCamera ? CopyBackground(f) : Copied::Nothing;
    if (copied == Copied::Nothing) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Mark(f.stats.passes.background);
    if (f.view.hasCamera) {
        MeshPass(f, copied);
        EffectPass(f);
        Mark(f.stats.passes.effects);
    }
    UiPass(f);
    Mark(f.stats.passes.ui);
    ResolvePicture();
    Mark(f.stats.passes.resolve);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // A context lost in this frame, before the window hears of it, says so here: that is no fault of the
    // drawing, and the window reports the loss.
    constexpr GLenum kContextLost = 0x9242;  // WebGL's CONTEXT_LOST_WEBGL
    if (GLenum e = glGetError(); e != GL_NO_ERROR && e != kContextLost) {
        static bool reported = false;
        if (!reported) Log::Error("Renderer: GL error " + std::to_string(e));
        reported = true;
    }
}

void GlesBackend::Drawing(Site site, GLuint target) {
    uint64_t key = (static_cast<uint64_t>(site) << 40) | (static_cast<uint64_t>(tier_) << 32) | target;
    drawStatesSeen_.insert(key);
}

void GlesBackend::Prepare(const RenderFrame& like, const std::vector<const Mesh*>& meshes,
                          const std::vector<RenderQuality>& tiers) {
    for (const Mesh* mesh : meshes)
        if (mesh) MeshBuffers(*mesh);
    if (tiers.empty() || like.screenWidth <= 0 || like.screenHeight <= 0) return;
    // One frame holding something of every kind, each drawn as a point-sized triangle: the draw states are
    // those of a real frame, at almost no fill.
    static const uint8_t texel[4] = {255, 255, 255, 255};
    static const TextureImage colourImage{TextureKind::Rgba, 1, 1, texel, 1, 0};
    static const TextureImage alphaImage{TextureKind::Alpha, 1, 1, texel, 1, 0};
    static const Material material;
    static const MeshPtr box = FindMesh("box");
    const Mesh* mesh = !meshes.empty() && meshes.front() ? meshes.front() : box.get();
    if (!mesh) return;
    RenderFrame f;
    f.screenWidth = like.screenWidth;
    f.screenHeight = like.screenHeight;
    f.view = like.view;
    f.view.hasCamera = true;
    f.light = like.light;
    MeshInstance point;
    point.model = glm::mat4(0.0f);
    point.model[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    f.instances.push_back(point);
    const MeshBatch batch{mesh, &material, 0, 1};
    f.opaque = f.background = f.transparent = {batch};
    f.effects.assign(3, EffectVertex{});
    f.onTopEffects = f.effects;
    f.textures = {&alphaImage, &colourImage};
    f.uiVertices.assign(3, UiVertex{});
    for (int texture : {0, 1, -1}) {
        f.uiBatches.push_back({texture, static_cast<uint32_t>(f.uiIndices.size()), 3});
        f.uiIndices.insert(f.uiIndices.end(), {0, 1, 2});
    }
    bool timing = std::exchange(settings_.timePasses, false);
    for (RenderQuality tier : tiers) {
        f.quality = tier;
        // High's shadow map, or Low's blobs and casters at rest.
        const bool high = tier == RenderQuality::High;
        f.light.shadows = high;
        f.shadowCasters.assign(high ? 1 : 0, batch);
        f.resting.assign(high ? 0 : 1, batch);
        f.blobs.assign(high ? 0 : 3, EffectVertex{});
        f.backgroundBlobs = f.blobs;
        // Low's second frame finds the scenery unchanged and keeps it in its picture; the third keeps the
        // casters at rest in theirs, and each copies its picture in.
        for (int frame = 0; frame < (tier == RenderQuality::Low ? 3 : 1); ++frame)
            Draw(f);
    }
    settings_.timePasses = timing;
    // The frame to come starts afresh: none of this one's kept pictures is the scene's.
    scenery_.valid = resting_.valid = false;
    lastSceneryKey_ = lastRestingKey_ = 0;
    restingMade_ = false;
    glFinish();
}

// Made on the first frame and again when the window's size changes. A target the driver refuses (too many
// samples, a format it cannot blit) is reported once and the picture goes straight to the window from then
// on.
GLuint GlesBackend::PictureTarget(int width, int height) {
    // A result of 0 is the window's own framebuffer, so the passes draw straight into it and
    // ResolvePicture has nothing to do.
    if (tier_ == RenderQuality::Low || settings_.samples <= 1 || pictureFailed_ || width <= 0 || height <= 0)
        return 0;
    if (pictureFbo_ && width == pictureWidth_ && height == pictureHeight_) return pictureFbo_;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for more than the driver's limit is an error, so 8 samples on a driver that allows 4
    // become 4.
    GLsizei samples = std::min<GLsizei>(settings_.samples, maxSamples);
    // A multisampled blit needs the same colour format on both sides: the window's has alpha or not.
    GLint alphaBits = 0;
    // The query below goes to the bound framebuffer, so the window's is bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &alphaBits);
    // After a change of size the same names are kept and only their storage is replaced.
    if (!pictureFbo_) {
        glGenFramebuffers(1, &pictureFbo_);
        glGenRenderbuffers(1, &pictureColor_);
        glGenRenderbuffers(1, &pictureDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, pictureColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width,
                                     height);
    glBindRenderbuffer(GL_RENDERBUFFER, pictureDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, pictureColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pictureDepth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // One sample or fewer would cost the copy without smoothing anything, so that counts as a
    // refusal too. The names already made are left for UseTier or the destructor to delete.
    if (samples <= 1 || !complete || glGetError() != GL_NO_ERROR) {
        Log::Warning("Renderer: no multisampled target (" + std::to_string(samples) +
                     " samples); drawing without smoothing edges");
        pictureFailed_ = true;
        return 0;
    }
    // Stored only on success; ResolvePicture takes its rectangle from here.
    pictureWidth_ = width;
    pictureHeight_ = height;
    return pictureFbo_;
}

void GlesBackend::ResolvePicture() {
    if (drawTarget_ == 0) return;
    // An error of the passes would be taken for the blit's; it comes back next frame and is reported then.
    if (!pictureResolved_) glGetError();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawTarget_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    Drawing(Site::Resolve, 0);
    glBlitFramebuffer(0, 0, pictureWidth_, pictureHeight_, 0, 0, pictureWidth_, pictureHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!pictureResolved_ && glGetError() != GL_NO_ERROR) {
        Log::Warning(
            "Renderer: the multisampled picture cannot be copied to the window; drawing without "
            "smoothing edges");
        pictureFailed_ = true;
    }
    pictureResolved_ = true;
}

// Reads the window's framebuffer, where the picture is once Draw has returned. Call it before the
// buffers are swapped, as the contents are not guaranteed afterwards.
bool GlesBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    // Before the first Draw there is no size to read, and the outputs are left untouched.
    if (width_ <= 0 || height_ <= 0) return false;
    width = width_;
    height = height_;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run from the bottom up.
    rgba.resize(rows.size());
    size_t stride = static_cast<size_t>(width) * 4;
    // Copies the rows in reverse, so the result starts at the top: with a height of 3, rows 0, 1
    // and 2 come from GL's rows 2, 1 and 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                    rgba.data() + static_cast<size_t>(y) * stride);
    // The outputs have been filled by now, so a caller must check the result before using them.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

std::unique_ptr<RenderBackend> MakeGlesBackend(const GlesSettings& settings, std::string* error) {
    // Errors left in the context are not this back end's, and one of its checks would take them for its own
    // failure: after a lost context, the calls made before the window heard of the loss leave WebGL's
    // CONTEXT_LOST_WEBGL behind.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    auto backend = std::make_unique<GlesBackend>(settings);
    std::string why;
    if (!backend->Init(why)) {
        if (error) *error = why;
        return nullptr;
    }
    return backend;
}

std::string GlRendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace fl
