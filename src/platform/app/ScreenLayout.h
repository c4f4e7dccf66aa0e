#pragma once
// Where things lie on the screen in a drawn frame, as JSON, so that a check can read a screenshot of that
// frame knowing what it shows where. Positions are pixels of the picture: origin top-left, y down; colours
// are sRGB from 0 to 1 with their alpha.
//
//   {"width": W, "height": H,
//    "labels": [{"path": "Canvas/Hud/Time", "text": "Time: 2", "box": [x0, y0, x1, y1],
//                "glyphs": [{"box": [...], "color": [r, g, b, a]}, ...],
//                "plate": {"box": [...], "color": [...]}}, ...],      (plate only with a backdrop)
//    "spheres": [{"name": "...", "path": "...", "centre": [x, y], "radius": R, "depth": Z,
//                 "colliderOn": true, "active": true}, ...],
//    "lines": [{"path": "...", "points": [[x, y], ...], "onTop": false, "color": [...]}, ...]}
//
// Labels come in the order they were drawn (the frame must have been built with labels recorded:
// RenderService::SetRecordingLabels); "box" holds the label's lines. Spheres are every sphere collider, on
// or off, seen through the camera the frame was drawn with: the centre's pixel, the radius in pixels at that
// depth, the depth in world units in front of the camera (negative: behind), whether the collider is on (on
// an active object and enabled) and whether its object is active (an inactive one is not drawn).
// Lines are the enabled line renderers on active objects: the points as drawn (cut at their drawn length),
// in pixels, whether the line is drawn on top of the scene, and its start colour with its material's tint.
#include <string>

namespace fl {

class Engine;
struct RenderFrame;

std::string ScreenLayoutJson(Engine& engine, const RenderFrame& frame);

}  // namespace fl
