// A vertex or index buffer as the device keeps it: plain memory that any thread may lock and
// fill, drawn from by the window thread. The version counts unlocks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace qv::gfx {

class Buffer {
public:
    // vertexFormat is 0 for an index buffer; indexFormat is Unknown for a vertex buffer.
    Buffer(uint32_t bytes, uint32_t usage, uint32_t vertexFormat, Format indexFormat)
        : data_(bytes, 0), usage_(usage), vertexFormat_(vertexFormat), indexFormat_(indexFormat) {}

    uint32_t size() const { return static_cast<uint32_t>(data_.size()); }
    uint32_t usage() const { return usage_; }
    uint32_t vertexFormat() const { return vertexFormat_; }
    Format indexFormat() const { return indexFormat_; }
    const uint8_t* data() const { return data_.data(); }
    uint64_t version() const { return version_; }
    bool locked() const { return locked_; }

    // size 0 locks from offset to the end. Refuses a range beyond the buffer or a second lock.
    bool lock(uint32_t offset, uint32_t size, void** out);
    bool unlock();

private:
    std::vector<uint8_t> data_;
    uint32_t usage_;
    uint32_t vertexFormat_;
    Format indexFormat_;
    bool locked_ = false;
    uint64_t version_ = 1;
};

}  // namespace qv::gfx
