#include "scene/view_cover.h"

#include <vector>

namespace {

// How far past the viewport's edges the quad must reach, in pixels: well clear of the edge
// rules and of rounding in the rasteriser's fixed-point grid.
constexpr float kMargin = 2.0f;

struct ClipPoint {
    float x, y, z, w;
};

struct ScreenPoint {
    float x, y;
};

// (b - a) x (c - a) with y growing downwards: positive when a, b, c turn clockwise on screen.
float turn(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The polygon cut by the near plane (depth 0) as the rasteriser cuts it: the part with z >= 0.
std::vector<ClipPoint> clipNear(const std::vector<ClipPoint>& polygon) {
    std::vector<ClipPoint> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const ClipPoint& a = polygon[i];
        const ClipPoint& b = polygon[(i + 1) % polygon.size()];
        if (a.z >= 0.0f) {
            out.push_back(a);
        }
        if ((a.z >= 0.0f) != (b.z >= 0.0f)) {
            const float t = a.z / (a.z - b.z);
            out.push_back(
                {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f, a.w + (b.w - a.w) * t});
        }
    }
    return out;
}

}  // namespace

bool quadCoversViewport(const std::array<qv::Vec3, 4>& corners,
                        const qv::gfx::Matrix4& worldViewProjection,
                        const qv::gfx::Viewport& viewport, qv::gfx::Cull cull) {
    if (viewport.width == 0 || viewport.height == 0) {
        return false;
    }
    const auto& m = worldViewProjection.m;
    std::vector<ClipPoint> polygon;
    for (const qv::Vec3& p : corners) {
        const ClipPoint c{p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                          p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                          p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2],
                          p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3]};
        // Anything past the far plane would be cut away.
        if (!(c.z <= c.w)) {
            return false;
        }
        polygon.push_back(c);
    }
    polygon = clipNear(polygon);
    if (polygon.size() < 3) {
        return false;
    }
    std::vector<ScreenPoint> screen;
    for (const ClipPoint& c : polygon) {
        // In front of the near plane w is positive for a perspective projection; anything else
        // is not a view this answers for.
        if (!(c.w > 0.0f)) {
            return false;
        }
        screen.push_back(
            {static_cast<float>(viewport.x) + (c.x / c.w + 1.0f) * 0.5f * viewport.width,
             static_cast<float>(viewport.y) + (1.0f - c.y / c.w) * 0.5f * viewport.height});
    }
    // The polygon's turn is the quad's facing; a culled face hides nothing.
    float area = 0.0f;
    for (size_t i = 1; i + 1 < screen.size(); ++i) {
        area += turn(screen[0], screen[i], screen[i + 1]);
    }
    if (area == 0.0f || (cull == qv::gfx::Cull::CounterClockwise && area < 0.0f) ||
        (cull == qv::gfx::Cull::Clockwise && area > 0.0f)) {
        return false;
    }
    const float left = static_cast<float>(viewport.x) - kMargin;
    const float top = static_cast<float>(viewport.y) - kMargin;
    const float right = static_cast<float>(viewport.x + viewport.width) + kMargin;
    const float bottom = static_cast<float>(viewport.y + viewport.height) + kMargin;
    const std::array<ScreenPoint, 4> viewCorners{
        {{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
    // Convex and wholly in front, the polygon covers the viewport when each of the viewport's
    // corners lies inside every edge, turning the way the polygon does.
    for (size_t i = 0; i < screen.size(); ++i) {
        const ScreenPoint& a = screen[i];
        const ScreenPoint& b = screen[(i + 1) % screen.size()];
        for (const ScreenPoint& c : viewCorners) {
            const float t = turn(a, b, c);
            if (area > 0.0f ? !(t > 0.0f) : !(t < 0.0f)) {
                return false;
            }
        }
    }
    return true;
}
