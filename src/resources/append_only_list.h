// A list that only grows until it is cleared, read by index from other threads while one
// writer appends. Entries sit in fixed chunks that never move, and the size is published only
// after an entry is complete, so a reader that stays below size() never sees a moved or
// half-made entry. Appends are serialised by the owner's lock; clear() must not race readers.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

namespace qv {

template <typename T, size_t ChunkSize = 64, size_t MaxChunks = 1024>
class AppendOnlyList {
public:
    static constexpr size_t kCapacity = ChunkSize * MaxChunks;

    AppendOnlyList() = default;
    AppendOnlyList(const AppendOnlyList&) = delete;
    AppendOnlyList& operator=(const AppendOnlyList&) = delete;

    size_t size() const { return size_.load(std::memory_order_acquire); }
    bool empty() const { return size() == 0; }

    // Valid for index < size(), until clear().
    const T& operator[](size_t index) const {
        return (*chunks_[index / ChunkSize])[index % ChunkSize];
    }
    T& operator[](size_t index) { return (*chunks_[index / ChunkSize])[index % ChunkSize]; }

    // The new entry's index, or -1 when the list is full.
    long append(T value) {
        const size_t index = size_.load(std::memory_order_relaxed);
        if (index >= kCapacity) {
            return -1;
        }
        auto& chunk = chunks_[index / ChunkSize];
        if (!chunk) {
            chunk = std::make_unique<Chunk>();
        }
        (*chunk)[index % ChunkSize] = std::move(value);
        size_.store(index + 1, std::memory_order_release);
        return static_cast<long>(index);
    }

    void clear() {
        size_.store(0, std::memory_order_release);
        for (auto& chunk : chunks_) {
            chunk.reset();
        }
    }

private:
    using Chunk = std::array<T, ChunkSize>;
    std::array<std::unique_ptr<Chunk>, MaxChunks> chunks_{};
    std::atomic<size_t> size_{0};
};

}  // namespace qv
