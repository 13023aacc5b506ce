// The tutorial's pointing arrow: a procedural mesh of 18 textured triangles, a square shaft
// and a four-sided head, from the object's position to a target point, rebuilt in world
// coordinates whenever either end moves.
#pragma once

#include <array>
#include <cstdint>

#include "scene/object_3d.h"

struct ArrowVertex {
    qv::Vec3 position;
    qv::Vec3 normal;
    float u = 0, v = 0;
};
static_assert(sizeof(ArrowVertex) == 32);

// A square cross-section: its centre and four corners.
struct ArrowRing {
    qv::Vec3 centre, a, b, c, d;
};

inline constexpr uint32_t kArrowVertexCount = 54;
inline constexpr uint32_t kArrowVertexFormat = 0x112;
inline constexpr float kArrowShaftRadius = 3;
inline constexpr float kArrowHeadRadius = 13;
inline constexpr float kArrowHeadLength = 40;

class CLIPointingArrow : public CLIObject3D {
public:
    CLIPointingArrow();
    ~CLIPointingArrow() override;
    void update(float dt) override;
    // Draws nothing before initDeviceObjects or while the start is the target.
    void render(qv::gfx::Device* target) override;
    void releaseMesh() override;
    void initDeviceObjects() override;
    void deleteDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void restoreDeviceObjects() override;

    void moveTo(float x, float y, float z);
    void setTarget(float x, float y, float z);
    // Recomputes the rings and the tip when dirty; whether it did.
    bool computePoints();
    // Recomputes and refills the vertices and the buffer when the points changed.
    void updateVertexBuffer();

    const std::array<ArrowVertex, kArrowVertexCount>& vertices() const { return vertices_; }
    qv::gfx::VertexBufferId vertexBuffer() const { return vertexBuffer_; }

    ArrowRing startRing, headBaseRing, headRing;
    qv::Vec3 tip;
    qv::Vec3 arrowTarget;
    bool dirty = true;
    qv::gfx::ColorValue arrowColor{0, 1, 0, 0.5f};
    int32_t textureIndex = -1;
    // How far the tip stops short of the target.
    float tipGap = 0;

private:
    void initVertexArray();
    void writeVertices();

    std::array<ArrowVertex, kArrowVertexCount> vertices_{};
    qv::gfx::VertexBufferId vertexBuffer_ = 0;
    qv::gfx::Device* bufferDevice_ = nullptr;
};
