// What the resource manager's model pools need of an animated model: its device, skin type and
// file name, loading, vertex shaders, the animation set and the frame hierarchy. The skinned
// model implements it; the pools lend and take back models through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv::gfx {
class Device;
struct DeviceCaps;
}  // namespace qv::gfx

class PooledModel {
public:
    virtual ~PooledModel() = default;

    virtual void setDevice(qv::gfx::Device* device, const qv::gfx::DeviceCaps* caps) = 0;
    virtual void setSkinType(int32_t skinType) = 0;
    // -1 for a model without a skin type (the frog).
    virtual int32_t skinType() const = 0;
    virtual void setFileName(const std::u16string& fileName) = 0;
    virtual const std::u16string& getFileName() const = 0;
    // A failure is logged by the model, which is used all the same.
    virtual bool loadFromFile(const std::u16string& path) = 0;
    virtual bool createVertexShaders() = 0;
    virtual void setAnimation(int32_t animationSet) = 0;
    virtual void releaseHierarchy() = 0;
};

// Makes an empty model; the scene library supplies the real one.
using PooledModelFactory = std::function<std::unique_ptr<PooledModel>()>;
