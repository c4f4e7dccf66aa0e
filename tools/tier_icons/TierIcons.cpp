// tier_icons: the pictures of the tiers on the objective panel's chain (data/sprites/tier_<name>.png), drawn
// by the game's own renderer from the piece templates, seen from the game's camera direction and lit by its
// sun (the "view" template), so they stay true to the pieces. Run it again after the pieces change, from the
// source tree (the data folder is found as the game finds it; FOLDER, default data/sprites, gets the files):
//
//   cmake --build --preset debug --target tier_icons && xvfb-run -a build/debug/tools/tier_icons [FOLDER]
//
// Each piece is drawn alone, filling a 512-pixel window, twice: over black and over white. Where the two
// agree the piece is opaque; how far they differ is how much background shows through (edges smoothed by the
// renderer's multisampling, anything see-through), which gives the picture a true alpha without needing a
// framebuffer with one. The picture is cut to the piece, made square, and shrunk to kIconSize by averaging.
// The file is named by TierIconSprite (hud/TierChain.h): a Castle is tier_castle.png.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "GameHooks.h"
#include "hud/TierChain.h"
#include "merge/MergeOnContact.h"
#include "platform/app/SetUp.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/data/DataLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"

namespace fl {
namespace {

constexpr int kWindow = 512;
constexpr int kIconSize = 128;
constexpr float kFieldOfView = 20.0f;  // narrow, so the piece looks much as it does on the board
constexpr float kMargin = 0.04f;       // of the icon's side, clear on each side

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The world-space box around every mesh of the tree.
bool PieceBounds(const GameObject& piece, glm::vec3& lo, glm::vec3& hi) {
    lo = glm::vec3(1e9f);
    hi = glm::vec3(-1e9f);
    bool any = false;
    for (MeshRenderer* r : piece.GetComponentsInChildren<MeshRenderer>(false)) {
        if (!r->mesh()) continue;
        const Bounds& b = r->mesh()->bounds();
        glm::mat4 m = r->transform().localToWorldMatrix();
        for (int i = 0; i < 8; ++i) {
            glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                             (i & 4) ? b.max.z : b.min.z);
            glm::vec3 p(m * glm::vec4(corner, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            any = true;
        }
    }
    return any;
}

bool Capture(RenderService& render, Camera& camera, const glm::vec4& background, Picture& out) {
    camera.backgroundColor = background;
    render.OnRender();
    return render.backend().ReadPixels(out.width, out.height, out.rgba);
}

// Straight-alpha RGBA from the same picture over black and over white.
Picture Unmatte(const Picture& black, const Picture& white) {
    Picture out{black.width, black.height, std::vector<uint8_t>(black.rgba.size())};
    for (size_t i = 0; i + 3 < black.rgba.size(); i += 4) {
        float through = 0.0f;
        for (int c = 0; c < 3; ++c)
            through +=
                (static_cast<float>(white.rgba[i + c]) - static_cast<float>(black.rgba[i + c])) / 765.0f;
        float alpha = std::clamp(1.0f - through, 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c)
            out.rgba[i + c] = static_cast<uint8_t>(
                alpha > 0.0f ? std::clamp(static_cast<float>(black.rgba[i + c]) / alpha, 0.0f, 255.0f)
                             : 0.0f);
        out.rgba[i + 3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
    }
    return out;
}

// The square around what is not clear, with a margin, averaged down to size x size (colour weighted by alpha,
// so no dark fringe comes in from the clear texels).
Picture CropAndShrink(const Picture& p, int size) {
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.rgba[static_cast<size_t>((y * p.width + x) * 4 + 3)] > 8) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    Picture out{size, size, std::vector<uint8_t>(static_cast<size_t>(size * size * 4), 0)};
    if (x1 < 0) return out;
    float side = static_cast<float>(std::max(x1 - x0, y1 - y0) + 1) / (1.0f - 2.0f * kMargin);
    float cx = 0.5f * static_cast<float>(x0 + x1 + 1), cy = 0.5f * static_cast<float>(y0 + y1 + 1);
    float step = side / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float sum[4] = {0, 0, 0, 0};
            int n = 0;
            float fx = cx - 0.5f * side + static_cast<float>(x) * step;
            float fy = cy - 0.5f * side + static_cast<float>(y) * step;
            for (int sy = static_cast<int>(fy); sy < static_cast<int>(fy + step); ++sy)
                for (int sx = static_cast<int>(fx); sx < static_cast<int>(fx + step); ++sx, ++n) {
                    if (sx < 0 || sy < 0 || sx >= p.width || sy >= p.height) continue;
                    const uint8_t* px = &p.rgba[static_cast<size_t>((sy * p.width + sx) * 4)];
                    float a = static_cast<float>(px[3]) / 255.0f;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += static_cast<float>(px[c]) * a;
                    sum[3] += a;
                }
            uint8_t* o = &out.rgba[static_cast<size_t>((y * size + x) * 4)];
            if (n == 0 || sum[3] <= 0.0f) continue;
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<uint8_t>(std::clamp(sum[c] / sum[3], 0.0f, 255.0f));
            o[3] = static_cast<uint8_t>(std::lround(255.0f * sum[3] / static_cast<float>(n)));
        }
    return out;
}

// Draws one piece and writes its icon; false with the reason on a failure.
bool DrawIcon(Engine& engine, GameObject& prototype, Camera& camera, const std::string& folder,
              std::string& why) {
    GameObject* piece = engine.Instantiate(prototype, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!piece) {
        why = "cannot place " + prototype.name();
        return false;
    }
    glm::vec3 lo, hi;
    bool ok = PieceBounds(*piece, lo, hi);
    if (!ok) why = prototype.name() + " has no mesh to draw";
    if (ok) {
        glm::vec3 centre = 0.5f * (lo + hi);
        float radius = 0.5f * glm::length(hi - lo);
        float distance = radius / std::sin(glm::radians(0.5f * kFieldOfView));
        camera.fieldOfView = kFieldOfView;
        camera.nearClipPlane = std::max(0.05f, distance - 2.0f * radius);
        camera.farClipPlane = distance + 2.0f * radius;
        camera.transform().SetPosition(centre - camera.transform().forward() * distance);
        RenderService* render = engine.GetService<RenderService>();
        Picture black, white;
        ok = render && Capture(*render, camera, {0, 0, 0, 1}, black) &&
             Capture(*render, camera, {1, 1, 1, 1}, white);
        if (!ok) why = "the screen could not be read";
        if (ok) {
            Picture icon = CropAndShrink(Unmatte(black, white), kIconSize);
            std::string path =
                folder + "/" + TierIconSprite(MergeOnContact::TierName(prototype.name())) + ".png";
            ok = WritePng(path, icon.width, icon.height, icon.rgba, &why);
            if (ok) std::cout << "tier_icons: " << path << "\n";
        }
    }
    engine.Destroy(piece);
    piece->SetActive(false);  // gone at the end of the frame; out of the next picture now
    return ok;
}

int Run(const std::string& folder) {
    Engine engine;
    engine.MakeCurrent();
    AppSettings app;
    app.saveDir = (std::filesystem::temp_directory_path() / "flingdom-tier-icons").string();
    if (Status s = SetUpEngine(engine, app, GameHooks()); !s.ok()) {
        std::cerr << "tier_icons: " << s.message() << "\n";
        return 1;
    }
    DataLoader* loader = engine.GetService<DataLoader>();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(loader->dataDir() + "/templates/pieces"))
        if (entry.path().extension() == ".json") names.push_back("pieces/" + entry.path().stem().string());
    std::sort(names.begin(), names.end());
    Ref<GameObject> view;
    std::vector<Ref<GameObject>> pieces(names.size());
    for (size_t i = 0; i <= names.size(); ++i) {
        Ref<GameObject>& out = i < names.size() ? pieces[i] : view;
        if (Status s = loader->GetTemplate(i < names.size() ? names[i] : "view", out); !s.ok()) {
            std::cerr << "tier_icons: " << s.message() << "\n";
            return 1;
        }
    }
    GameObject* eye = engine.Instantiate(*view);
    Camera* camera = eye ? eye->GetComponentInChildren<Camera>() : nullptr;
    if (!camera) {
        std::cerr << "tier_icons: the view template has no camera\n";
        return 1;
    }
    // Only its camera and sun: the view's scenery would stand behind the pieces.
    for (MeshRenderer* scenery : eye->GetComponentsInChildren<MeshRenderer>(true))
        scenery->SetEnabled(false);
    camera->fogEnd = camera->fogStart;  // haze fades into the background, which would read as see-through
    std::filesystem::create_directories(folder);

    int code = 0;
    WindowOptions window;
    window.width = kWindow;
    window.height = kWindow;
    window.title = "tier_icons";
    window.vsync = false;
    FrameHooks hooks;
    // Everything is drawn before the first frame: nothing moves, and no frame is needed.
    hooks.beforeFrame = [&](Engine& e) {
        for (const Ref<GameObject>& piece : pieces) {
            std::string why;
            if (piece && !DrawIcon(e, *piece, *camera, folder, why)) {
                std::cerr << "tier_icons: " << why << "\n";
                code = 1;
            }
        }
        return false;
    };
    int run = RunWindow(engine, window, hooks);
    return std::max(run, code);
}

}  // namespace
}  // namespace fl

int main(int argc, char** argv) {
    return fl::Run(argc > 1 ? argv[1] : fl::DefaultDataDir() + "/sprites");
}
