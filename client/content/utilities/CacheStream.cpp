/*
 * Reads streams into one lazily created memory stream that is reused between calls. Read and
 * GetTempBuffer share that storage, so a later call overwrites what an earlier one returned.
 */
#include "client/content/utilities/CacheStream.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::Utilities {

MemoryStream* CacheStreamState::Stream() {
    // The busy state is only logged; the caller still gets the stream.
    if (isBusy_) engine::Log::Error("Stream is busy!!");
    if (!binStream_) binStream_ = std::make_unique<MemoryStream>(BufferBytes);
    return binStream_.get();
}

MemoryStream* CacheStreamState::Read(std::istream* stream) {
    if (!stream) return nullptr;
    const std::streamoff position = stream->tellg();
    stream->seekg(0, std::ios::end);
    const std::streamoff length = stream->tellg();
    stream->seekg(position);
    if (position < 0 || length < 0 || !*stream || position >= length) {
        // Clears the error flags a failed seek may have set, so the caller can go on using its
        // stream.
        stream->clear();
        return nullptr;
    }
    MemoryStream* shared = Stream();
    shared->SetPosition(0);
    // Raised after Stream() was called, which would otherwise log this read as an overlap.
    isBusy_ = true;
    try {
        shared->SetLength(size_t(length));
        stream->read(reinterpret_cast<char*>(shared->GetBuffer()), length);
        const std::streamsize got = stream->gcount();
        if (got != length)
            engine::Log::Error(engine::Format("读取到的长度{0},数据流总长度{1},二者不一致!!", int64_t(got), int64_t(length)));
        // A short read sets the end and fail flags; they are not passed on to the caller.
        stream->clear();
        shared->SetPosition(0);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
        isBusy_ = false;
        return nullptr;
    }
    isBusy_ = false;
    return shared;
}

uint8_t* CacheStreamState::GetTempBuffer(size_t size) {
    MemoryStream* shared = Stream();
    shared->SetLength(size);
    return shared->GetBuffer();
}

CacheStreamState& CacheStream::State() {
    static CacheStreamState state;
    return state;
}

}  // namespace KrelGame::Utilities
