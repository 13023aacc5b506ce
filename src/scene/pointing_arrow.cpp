/*
 * Builds and draws the arrow mesh. The constructor fixes each vertex's texture coordinates once;
 * positions and normals are filled in only after an end has moved. moveTo, setTarget,
 * initDeviceObjects and restoreDeviceObjects set the dirty flag. render calls updateVertexBuffer,
 * which runs computePoints to place the three square rings and the tip, then writeVertices to lay
 * eleven faces over the 54 vertices, and copies the whole array into the buffer. initDeviceObjects
 * makes the buffer, and it is released on the device that made it.
 */
#include "scene/pointing_arrow.h"

#include <cmath>

#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"

namespace {

constexpr uint32_t kArrowAmbient = 0xffcccccc;
constexpr uint32_t kBlackAmbient = 0xff000000;
// 54 vertices as a list of triangles, three each, give 18.
constexpr uint32_t kArrowTriangles = 18;
// 54 vertices of 32 bytes, 1728 bytes, so the whole array goes to the buffer in one write.
constexpr uint32_t kArrowBufferBytes = kArrowVertexCount * sizeof(ArrowVertex);

// The unit normal of the triangle p, q, r, from the cross product of its two edges leaving q; its
// direction follows the order of the points.
qv::Vec3 triangleNormal(const qv::Vec3& p, const qv::Vec3& q, const qv::Vec3& r) {
    return qv::normalize(qv::cross(p - q, r - q));
}

// Adds each corner offset to the centre, so the ring is in world coordinates whenever the centre
// is.
ArrowRing ringAround(const qv::Vec3& centre, const qv::Vec3 corners[4]) {
    return {centre, centre + corners[0], centre + corners[1], centre + corners[2],
            centre + corners[3]};
}

}  // namespace

CLIPointingArrow::CLIPointingArrow() {
    initVertexArray();
}

CLIPointingArrow::~CLIPointingArrow() {
    deleteDeviceObjects();
}

void CLIPointingArrow::initVertexArray() {
    // Only texture coordinates are set here; writeVertices fills positions and normals later.
    // Vertices 0 to 35 are the shaft's six quads, 36 to 41 the head's base and 42 to 53 the four
    // head triangles.
    static constexpr float kSideUv[6][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
    static constexpr float kBackUv[6][2] = {{1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 1}};
    static constexpr float kHeadUv[3][2] = {{0, 1}, {1, 1}, {0, 1}};
    for (uint32_t i = 0; i < kArrowVertexCount; ++i) {
        const float* uv = i < 36   ? kSideUv[i % 6]
                          : i < 42 ? kBackUv[i - 36]
                                   : kHeadUv[(i - 42) % 3];
        vertices_[i] = ArrowVertex{{}, {}, uv[0], uv[1]};
    }
}

void CLIPointingArrow::update(float) {}

void CLIPointingArrow::releaseMesh() {}

void CLIPointingArrow::initDeviceObjects() {
    // Needs the object's device, and an existing buffer is kept, so a second call makes no second
    // buffer.
    if (device == nullptr || vertexBuffer_ != 0) {
        return;
    }
    vertexBuffer_ = device->createVertexBuffer(kArrowBufferBytes, qv::gfx::usage::kWriteOnly,
                                               kArrowVertexFormat);
    // The device is kept only together with a buffer, so deleteDeviceObjects releases on the
    // device that made it.
    bufferDevice_ = vertexBuffer_ != 0 ? device : nullptr;
    // A new buffer is empty, so the next render must refill it even if neither end moved.
    dirty = true;
}

void CLIPointingArrow::deleteDeviceObjects() {
    if (bufferDevice_ != nullptr && vertexBuffer_ != 0) {
        bufferDevice_->releaseBuffer(vertexBuffer_);
    }
    // Both are reset, so the destructor's call after an explicit one does nothing.
    vertexBuffer_ = 0;
    bufferDevice_ = nullptr;
}

// The buffer lives in memory the device keeps over a reset.
void CLIPointingArrow::invalidateDeviceObjects() {}

void CLIPointingArrow::restoreDeviceObjects() {
    // Forces the next render to rewrite the vertices and the buffer.
    dirty = true;
    textureIndex = gResourceManager.fetchTextureIndex(u"pointingArrow.jpg");
}

void CLIPointingArrow::moveTo(float x, float y, float z) {
    dirty = true;
    setPosition(x, y, z);
}

void CLIPointingArrow::setTarget(float x, float y, float z) {
    dirty = true;
    arrowTarget = {x, y, z};
}

bool CLIPointingArrow::computePoints() {
    if (!dirty) {
        return false;
    }
    const qv::Vec3 d = arrowTarget - position;
    const float len = qv::length(d);
    const qv::Vec3 d1 = qv::normalize(d);

    // The unequal weights turn the helper away from d for most directions, so its cross product
    // with d gives a side vector.
    qv::Vec3 helper{2 * d.x, 3 * d.y, 4 * d.z};
    qv::Vec3 a = qv::cross(d, helper);
    // A relative test: the squared sine of the angle between d and the helper is at most 1e-6. For
    // d = (0, 0, 5) the helper is (0, 0, 20) and the cross product is zero.
    if (qv::lengthSq(a) <= 1e-6f * qv::lengthSq(d) * qv::lengthSq(helper)) {
        // Along an axis the helper is parallel to the arrow: take the axis the arrow leans on
        // least instead.
        const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        // For d = (0, 0, 5), x wins the tie, and the cross product with (1, 0, 0) is (0, 5, 0).
        helper = ax <= ay && ax <= az ? qv::Vec3{1, 0, 0}
                 : ay <= az           ? qv::Vec3{0, 1, 0}
                                      : qv::Vec3{0, 0, 1};
        a = qv::cross(d, helper);
    }
    // b is perpendicular to both d and a, so a, b, -a, -b go round a square about the arrow's
    // axis, each at the shaft radius of 3.
    qv::Vec3 b = qv::cross(d, a);
    a = qv::normalize(a) * kArrowShaftRadius;
    b = qv::normalize(b) * kArrowShaftRadius;
    const qv::Vec3 corners[4] = {a, b, -a, -b};

    startRing = ringAround(position, corners);
    // The tip stops tipGap short of the target, and the head's base lies 40 units further back.
    tip = arrowTarget - d1 * tipGap;
    qv::Vec3 headBase = tip - d1 * kArrowHeadLength;
    // Here the base would fall behind the start. With a length of 30 and no gap it would lie 40
    // from the target, so the head starts at the position and the shaft has zero length.
    if (qv::distance(arrowTarget, headBase) > len) {
        headBase = position;
    }
    headBaseRing = ringAround(headBase, corners);
    // The head ring is the shaft's square widened by 13 / 3.
    const float k = kArrowHeadRadius / kArrowShaftRadius;
    const qv::Vec3 headCorners[4] = {a * k, b * k, -a * k, -b * k};
    headRing = ringAround(headBase, headCorners);
    dirty = false;
    return true;
}

void CLIPointingArrow::writeVertices() {
    const ArrowRing& r1 = startRing;
    const ArrowRing& r2 = headBaseRing;
    const ArrowRing& h = headRing;
    struct Face {
        uint32_t first;
        std::array<qv::Vec3, 6> points;
        uint32_t count;
        std::array<qv::Vec3, 3> normalFrom;
    };
    // Each entry gives the first vertex, the points, their count and three points for the face's
    // one flat normal. The six-point entries are quads made of two triangles: the start cap, the
    // head-base cap, four shaft sides and the head's base. The last four are the head's sides
    // meeting at the tip.
    const Face faces[] = {
        {0, {r1.c, r1.b, r1.a, r1.a, r1.d, r1.c}, 6, {r1.c, r1.d, r1.a}},
        {6, {r2.c, r2.d, r2.a, r2.a, r2.b, r2.c}, 6, {r2.c, r2.d, r2.a}},
        {12, {r2.a, r1.a, r1.b, r1.b, r2.b, r2.a}, 6, {r2.a, r2.b, r1.b}},
        {18, {r1.c, r2.c, r2.b, r2.b, r1.b, r1.c}, 6, {r1.c, r1.b, r2.b}},
        {24, {r1.d, r2.d, r2.c, r2.c, r1.c, r1.d}, 6, {r1.d, r1.c, r2.c}},
        {30, {r2.d, r1.d, r1.a, r1.a, r2.a, r2.d}, 6, {r2.d, r2.a, r1.a}},
        {36, {h.c, h.b, h.a, h.a, h.d, h.c}, 6, {h.c, h.d, h.a}},
        {42, {h.a, h.b, tip}, 3, {h.a, h.b, tip}},
        {45, {h.b, h.c, tip}, 3, {h.b, h.c, tip}},
        {48, {h.c, h.d, tip}, 3, {h.c, h.d, tip}},
        {51, {h.d, h.a, tip}, 3, {h.d, h.a, tip}},
    };
    for (const Face& face : faces) {
        const qv::Vec3 normal =
            triangleNormal(face.normalFrom[0], face.normalFrom[1], face.normalFrom[2]);
        for (uint32_t i = 0; i < face.count; ++i) {
            vertices_[face.first + i].position = face.points[i];
            vertices_[face.first + i].normal = normal;
        }
    }
}

void CLIPointingArrow::updateVertexBuffer() {
    // When neither end has moved, both the array and the buffer stay as they are.
    if (!computePoints()) {
        return;
    }
    writeVertices();
    // The array is refilled even without a buffer, and vertices() exposes it.
    if (bufferDevice_ != nullptr && vertexBuffer_ != 0) {
        bufferDevice_->writeBuffer(vertexBuffer_, 0, vertices_.data(), kArrowBufferBytes);
    }
}

void CLIPointingArrow::render(qv::gfx::Device* target) {
    // The object's own device draws when it is set; the argument draws only when it is not.
    qv::gfx::Device* own = device != nullptr ? device : target;
    // Equal ends leave d zero, with no direction to build rings around, so nothing is drawn.
    if (target == nullptr || own == nullptr || vertexBuffer_ == 0 || arrowTarget == position) {
        return;
    }
    // The vertices already hold world positions, so the world transform carries only the scale.
    own->setTransform(qv::gfx::TransformKind::World, toDevice(qv::scaling(scale)));
    updateVertexBuffer();
    own->setTexture(0, cachedTexture(textureIndex));
    own->setStreamSource(vertexBuffer_, sizeof(ArrowVertex));
    own->setVertexFormat(kArrowVertexFormat);
    qv::gfx::Material look;
    look.diffuse = arrowColor;
    look.ambient = arrowColor;
    own->setMaterial(look);
    // The raised ambient level holds only for this draw; the black ambient is set again right
    // after it.
    target->setRenderState(qv::gfx::RenderState::Ambient, kArrowAmbient);
    own->drawPrimitive(qv::gfx::PrimitiveType::TriangleList, 0, kArrowTriangles);
    target->setRenderState(qv::gfx::RenderState::Ambient, kBlackAmbient);
}
