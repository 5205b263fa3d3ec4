#pragma once
// A growable in-memory byte stream with a length, a position and a backing
// buffer whose capacity only grows.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace KrelGame::Utilities {

class MemoryStream {
public:
    explicit MemoryStream(size_t capacity = 0) { buffer_.resize(capacity); }

    size_t Length() const { return length_; }
    size_t Position() const { return position_; }
    size_t Capacity() const { return buffer_.size(); }
    void SetPosition(size_t position) { position_ = position; }
    // Growing exposes zero bytes; shrinking keeps the capacity.
    void SetLength(size_t length);
    // Reads from the position; returns the bytes read.
    size_t Read(uint8_t* out, size_t count);
    void Write(std::span<const uint8_t> bytes);
    // The backing array: at least Length() bytes, valid until the next resize.
    uint8_t* GetBuffer() { return buffer_.data(); }
    std::span<const uint8_t> Bytes() const { return {buffer_.data(), length_}; }

private:
    void Reserve(size_t capacity);
    std::vector<uint8_t> buffer_;
    size_t length_ = 0;
    size_t position_ = 0;
};

}  // namespace KrelGame::Utilities
