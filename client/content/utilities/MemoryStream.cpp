/*
 * Keeps the bytes in a vector whose size is the capacity, with length and position tracked apart;
 * Write grows through SetLength, which grows through Reserve.
 */
#include "client/content/utilities/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace KrelGame::Utilities {

void MemoryStream::Reserve(size_t capacity) {
    if (capacity <= buffer_.size()) return;
    buffer_.resize(std::max(capacity, buffer_.size() * 2));
}

void MemoryStream::SetLength(size_t length) {
    if (length > length_) {
        Reserve(length);
        // An earlier shrink leaves old bytes behind the length, so growing from 2 back to 8 must
        // clear six.
        std::memset(buffer_.data() + length_, 0, length - length_);
    }
    length_ = length;
    position_ = std::min(position_, length_);
}

size_t MemoryStream::Read(uint8_t* out, size_t count) {
    if (position_ >= length_) return 0;
    const size_t n = std::min(count, length_ - position_);
    std::memcpy(out, buffer_.data() + position_, n);
    position_ += n;
    return n;
}

void MemoryStream::Write(std::span<const uint8_t> bytes) {
    const size_t end = position_ + bytes.size();
    // With the position past the end, this also fills the gap with zeros.
    if (end > length_) SetLength(end);
    if (!bytes.empty()) std::memcpy(buffer_.data() + position_, bytes.data(), bytes.size());
    position_ = end;
}

}  // namespace KrelGame::Utilities
