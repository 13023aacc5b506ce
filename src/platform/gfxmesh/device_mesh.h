// A mesh on the drawing device: the plain data of a .x mesh with its vertices and 16-bit
// indices copied into device buffers, drawn one subset (the faces of one material id) at a time
// with whatever material, texture and transform the caller has set.
#pragma once

#include <string>

#include "platform/gfx/device.h"
#include "platform/xfile/mesh_data.h"

namespace qv {

class DeviceMesh {
public:
    DeviceMesh() = default;
    ~DeviceMesh() { release(); }
    DeviceMesh(const DeviceMesh&) = delete;
    DeviceMesh& operator=(const DeviceMesh&) = delete;

    // Takes the (optimised) mesh data and uploads it into new buffers on the device, replacing
    // what the object held. False, holding nothing, when the mesh has no faces or the device
    // refuses a buffer; `error` then says which.
    bool create(gfx::Device& device, MeshData data, std::string& error);
    // Gives the buffers back to the device; the data stays.
    void release();

    // Copies the vertex array into the device buffer again, after the owner changed it (as
    // skinning does every frame).
    bool updateVertices();

    // Draws the faces whose material id is `attributeId` as a triangle list from this mesh's
    // buffers; kOk without drawing when no face has that id or nothing is uploaded.
    gfx::Result drawSubset(uint32_t attributeId);

    const MeshData& data() const { return data_; }
    MeshData& data() { return data_; }
    // One attribute id per material: drawing subsets 0 to count - 1 draws every face.
    uint32_t subsetCount() const { return static_cast<uint32_t>(data_.materials.size()); }
    gfx::VertexBufferId vertexBuffer() const { return vertexBuffer_; }
    gfx::IndexBufferId indexBuffer() const { return indexBuffer_; }

private:
    gfx::Device* device_ = nullptr;
    MeshData data_;
    gfx::VertexBufferId vertexBuffer_ = 0;
    gfx::IndexBufferId indexBuffer_ = 0;
};

// The device material of a .x material: diffuse from its face colour, no ambient.
gfx::Material toDeviceMaterial(const XMaterial& material);

}  // namespace qv
