// The vertex layouts of font text and the batch that fills a font's one vertex buffer: locked
// with discard, drawn as a triangle list and locked again whenever the next quad would not fit,
// so a text of any length never writes past the buffer and allocates nothing per character.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/device.h"

// Screen text: pre-transformed position, diffuse colour, one texture coordinate (28 bytes).
struct FontScreenVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(FontScreenVertex) == 28);

// Scene text: position, the normal slot, one texture coordinate (32 bytes).
struct FontSceneVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(FontSceneVertex) == 32);

// The blending, alpha test and fixed states of font text; depth test only when asked.
void setFontRenderStates(qv::gfx::Device& device, bool depthTest);

template <typename Vertex>
class FontBatch {
public:
    static constexpr uint32_t kVerticesPerQuad = 6;

    FontBatch(qv::gfx::Device& device, qv::gfx::VertexBufferId buffer)
        : device_(device), buffer_(buffer), capacity_(device.bufferSize(buffer) / sizeof(Vertex)) {
        lock();
    }
    ~FontBatch() { finish(); }
    FontBatch(const FontBatch&) = delete;
    FontBatch& operator=(const FontBatch&) = delete;

    // A screen quad from (left, top) to (right, bottom) with texture rectangle tc (left u, top
    // v, right u, bottom v).
    void addScreenQuad(float left, float top, float right, float bottom, float z, uint32_t colour,
                       const std::array<float, 4>& tc) {
        if (vertices_ == nullptr) {
            return;
        }
        Vertex* out = vertices_ + count_;
        out[0] = {left, bottom, z, 1.0f, colour, tc[0], tc[3]};
        out[1] = {left, top, z, 1.0f, colour, tc[0], tc[1]};
        out[2] = {right, bottom, z, 1.0f, colour, tc[2], tc[3]};
        out[3] = {right, top, z, 1.0f, colour, tc[2], tc[1]};
        out[4] = {right, bottom, z, 1.0f, colour, tc[2], tc[3]};
        out[5] = {left, top, z, 1.0f, colour, tc[0], tc[1]};
        added();
    }

    // A scene quad in the z = 0 plane, (left, bottom) to (right, top), y up; the normal slot
    // carries each vertex's own x and y.
    void addSceneQuad(float left, float bottom, float right, float top, float leftU, float topV,
                      float rightU, float bottomV) {
        if (vertices_ == nullptr) {
            return;
        }
        Vertex* out = vertices_ + count_;
        out[0] = {left, bottom, 0, left, bottom, 0, leftU, bottomV};
        out[1] = {left, top, 0, left, top, 0, leftU, topV};
        out[2] = {right, bottom, 0, right, bottom, 0, rightU, bottomV};
        out[3] = {right, top, 0, right, top, 0, rightU, topV};
        out[4] = {right, bottom, 0, right, bottom, 0, rightU, bottomV};
        out[5] = {left, top, 0, left, top, 0, leftU, topV};
        added();
    }

    // Draws what is left and lets go of the buffer.
    void finish() {
        if (vertices_ == nullptr) {
            return;
        }
        device_.unlockBuffer(buffer_);
        vertices_ = nullptr;
        draw();
    }

private:
    void lock() {
        void* data = nullptr;
        if (capacity_ >= kVerticesPerQuad &&
            device_.lockBuffer(buffer_, 0, 0, &data, qv::gfx::lockflag::kDiscard)) {
            vertices_ = static_cast<Vertex*>(data);
        }
        count_ = 0;
    }

    void added() {
        count_ += kVerticesPerQuad;
        if (count_ + kVerticesPerQuad > capacity_) {
            device_.unlockBuffer(buffer_);
            vertices_ = nullptr;
            draw();
            lock();
        }
    }

    void draw() {
        if (count_ > 0) {
            device_.drawPrimitive(qv::gfx::PrimitiveType::TriangleList, 0, count_ / 3);
        }
        count_ = 0;
    }

    qv::gfx::Device& device_;
    qv::gfx::VertexBufferId buffer_;
    uint32_t capacity_;
    Vertex* vertices_ = nullptr;
    uint32_t count_ = 0;
};
