#pragma once
// One shared memory buffer (1 MiB to start) that whole files are read into
// before hashing, so that hashing many files allocates once. For the main
// thread: the busy flag only reports overlapping use in the log.
//
// CacheStreamState holds one copy's state; CacheStream is the shared
// utilities' copy. Another copy with its own state is one more facade over
// its own CacheStreamState.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>

#include "client/content/utilities/MemoryStream.h"

namespace KrelGame::Utilities {

class CacheStreamState {
public:
    static constexpr size_t BufferBytes = 1048576;

    // Logs "Stream is busy!!" while busy, creates the stream when missing.
    MemoryStream* Stream();
    bool IsBusy() const { return isBusy_; }
    void SetIsBusy(bool value) { isBusy_ = value; }
    void Clear() { binStream_.reset(); }
    // Copies `stream` from its position to the shared stream, which is returned
    // at position 0 with the source's length; null for a null, empty or spent
    // source, or on a failure (logged).
    MemoryStream* Read(std::istream* stream);
    // Scratch space of at least `size` bytes; the busy flag is not touched.
    uint8_t* GetTempBuffer(size_t size);

private:
    std::unique_ptr<MemoryStream> binStream_;
    bool isBusy_ = false;
};

class CacheStream {
public:
    static constexpr size_t BufferBytes = CacheStreamState::BufferBytes;

    static MemoryStream* Stream() { return State().Stream(); }
    static bool IsBusy() { return State().IsBusy(); }
    static void SetIsBusy(bool value) { State().SetIsBusy(value); }
    static void Clear() { State().Clear(); }
    static MemoryStream* Read(std::istream* stream) { return State().Read(stream); }

private:
    static CacheStreamState& State();
};

}  // namespace KrelGame::Utilities
