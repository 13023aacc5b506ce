/*
 * Computes bounds of strided point arrays and the ray hits used for picking. Each point is copied
 * out of its record by pointAt, and axis and setAxis let the ray-box test loop over x, y and z by
 * index. That test marks each axis as before, after or inside the box's slab, picks one face plane
 * along the ray, then checks the other two coordinates against the box.
 */
#include "platform/math/bounds.h"

#include <cstring>

namespace qv {

namespace {

// Copies sizeof(Vec3) bytes from byte offset i × stride, so records need no float alignment; with
// stride 32, point 2 is read at byte 64.
Vec3 pointAt(const void* points, size_t i, size_t stride) {
    Vec3 p;
    std::memcpy(&p, static_cast<const unsigned char*>(points) + i * stride, sizeof p);
    return p;
}

// Index 0 is x, 1 is y, and any other value z.
float axis(const Vec3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
void setAxis(Vec3& v, int i, float value) {
    (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = value;
}

}  // namespace

Box boundingBox(const void* points, size_t count, size_t stride) {
    Box box;
    if (count == 0) {
        return box;
    }
    box.min = box.max = pointAt(points, 0, stride);
    for (size_t i = 1; i < count; ++i) {
        const Vec3 p = pointAt(points, i, stride);
        box.min = minimum(box.min, p);
        box.max = maximum(box.max, p);
    }
    return box;
}

Sphere boundingSphere(const void* points, size_t count, size_t stride) {
    Sphere sphere;
    if (count == 0) {
        return sphere;
    }
    Vec3 sum;
    for (size_t i = 0; i < count; ++i) {
        sum += pointAt(points, i, stride);
    }
    // The centre is the plain mean; squared distances are compared and one square root taken at
    // the end, e.g. points at x = 0 and x = 2 give centre x = 1 and radius 1.
    sphere.centre = sum * (1.0f / static_cast<float>(count));
    float largest = 0;
    for (size_t i = 0; i < count; ++i) {
        const float d = lengthSq(pointAt(points, i, stride) - sphere.centre);
        largest = d > largest ? d : largest;
    }
    sphere.radius = std::sqrt(largest);
    return sphere;
}

bool intersectRayBox(const Vec3& origin, const Vec3& direction, const Box& box, Vec3& point) {
    enum Side { kLeft, kRight, kMiddle };
    Side side[3];
    Vec3 candidate;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        // For axes outside the slab the nearer face plane becomes that axis's candidate
        // coordinate.
        if (axis(origin, i) < axis(box.min, i)) {
            side[i] = kLeft;
            setAxis(candidate, i, axis(box.min, i));
            inside = false;
        } else if (axis(origin, i) > axis(box.max, i)) {
            side[i] = kRight;
            setAxis(candidate, i, axis(box.max, i));
            inside = false;
        } else {
            side[i] = kMiddle;
        }
    }
    if (inside) {
        point = origin;
        return true;
    }
    float distance[3];
    for (int i = 0; i < 3; ++i) {
        // Middle axes and axes the ray runs parallel to get -1 so they never win; the others get
        // the ray parameter of their candidate plane, e.g. origin x -2, direction x 1, face x 0
        // gives 2.
        distance[i] = (side[i] != kMiddle && axis(direction, i) != 0)
                          ? (axis(candidate, i) - axis(origin, i)) / axis(direction, i)
                          : -1.0f;
    }
    int chosen = 0;
    for (int i = 1; i < 3; ++i) {
        // Strict > keeps the lower axis on ties; the largest parameter is the last face plane the
        // ray crosses.
        if (distance[i] > distance[chosen]) {
            chosen = i;
        }
    }
    // A negative winner means no face lies ahead; a winner of zero or more is never a middle axis,
    // so its candidate was set.
    if (distance[chosen] < 0) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (i == chosen) {
            setAxis(point, i, axis(candidate, i));
            continue;
        }
        // The other two coordinates at that parameter must lie within the box, bounds included.
        const float value = axis(origin, i) + distance[chosen] * axis(direction, i);
        if (value < axis(box.min, i) || value > axis(box.max, i)) {
            return false;
        }
        setAxis(point, i, value);
    }
    return true;
}

bool intersectRayPlaneY(const Vec3& origin, const Vec3& direction, float height, Vec3& point) {
    if (direction.y == 0) {
        return false;
    }
    // t may be negative, giving a point behind the origin; e.g. origin y 10, direction y -2,
    // height 0 gives t = 5.
    const float t = (height - origin.y) / direction.y;
    point = origin + direction * t;
    return true;
}

}  // namespace qv
