/*
 * Uploads a mesh's packed vertices and 16-bit indices into two device buffers and draws it subset
 * by subset through the device pointer kept from create. Release hands both buffers back, and
 * updateVertices rewrites the vertex buffer in place, so create must come first and the device
 * must outlive the buffers.
 */
#include "platform/gfxmesh/device_mesh.h"

namespace qv {

bool DeviceMesh::create(gfx::Device& device, MeshData data, std::string& error) {
    release();
    // The data is taken before the checks, so a failed create still leaves it held, with no
    // buffers and no device.
    data_ = std::move(data);
    if (data_.faceCount() == 0 || data_.vertices.empty()) {
        error = "mesh has no faces to upload";
        return false;
    }
    device_ = &device;
    const std::vector<uint8_t> vertices = data_.packVertices();
    const auto indexBytes = static_cast<uint32_t>(data_.indices.size() * sizeof(uint16_t));
    vertexBuffer_ = device.createVertexBuffer(static_cast<uint32_t>(vertices.size()), 0,
                                              data_.vertexFormat);
    indexBuffer_ = device.createIndexBuffer(indexBytes, 0, gfx::Format::Index16);
    if (vertexBuffer_ == 0 || indexBuffer_ == 0 ||
        !device.writeBuffer(vertexBuffer_, 0, vertices.data(),
                            static_cast<uint32_t>(vertices.size())) ||
        !device.writeBuffer(indexBuffer_, 0, data_.indices.data(), indexBytes)) {
        error = "the device refused the mesh's buffers";
        // Frees whichever buffer was made, so a half-done upload holds nothing.
        release();
        return false;
    }
    return true;
}

void DeviceMesh::release() {
    if (device_) {
        if (vertexBuffer_ != 0) {
            device_->releaseBuffer(vertexBuffer_);
        }
        if (indexBuffer_ != 0) {
            device_->releaseBuffer(indexBuffer_);
        }
    }
    vertexBuffer_ = indexBuffer_ = 0;
    device_ = nullptr;
}

bool DeviceMesh::updateVertices() {
    if (!device_ || vertexBuffer_ == 0) {
        return false;
    }
    const std::vector<uint8_t> vertices = data_.packVertices();
    // The repacked size must match the existing buffer; a changed vertex count or format needs
    // create again.
    return device_->bufferSize(vertexBuffer_) == vertices.size() &&
           device_->writeBuffer(vertexBuffer_, 0, vertices.data(),
                                static_cast<uint32_t>(vertices.size()));
}

gfx::Result DeviceMesh::drawSubset(uint32_t attributeId) {
    const MeshSubset* subset = data_.findSubset(attributeId);
    if (!device_ || !subset || subset->faceCount == 0) {
        return gfx::kOk;
    }
    device_->setVertexFormat(data_.vertexFormat);
    device_->setStreamSource(vertexBuffer_, data_.vertexStride());
    device_->setIndices(indexBuffer_, 0);
    // faceStart counts triangles, so times three gives the first index: faces from 10 start at
    // index 30.
    return device_->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, subset->vertexStart,
                                         subset->vertexCount, subset->faceStart * 3,
                                         subset->faceCount);
}

gfx::Material toDeviceMaterial(const XMaterial& material) {
    gfx::Material out;
    out.diffuse = {material.diffuse.x, material.diffuse.y, material.diffuse.z, material.diffuse.w};
    // Specular and emissive take alpha 0; only diffuse keeps the material's fourth component.
    out.specular = {material.specular.x, material.specular.y, material.specular.z, 0};
    out.emissive = {material.emissive.x, material.emissive.y, material.emissive.z, 0};
    out.power = material.power;
    return out;
}

}  // namespace qv
