#pragma once
// What a scripted peer does with a request instead of answering it.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace krel::tools {

enum class ReplyMode {
    Answer,  // as the data says, or with the code forced by the test
    Silent,  // no answer at all
    Drop,    // the connection is dropped instead of answering
    AnswerAndDrop,  // the answer, then the connection dropped right behind it
};

// Per request id: the mode and an optional forced result code.
class ReplyScript {
public:
    void SetMode(uint16_t id, ReplyMode mode) {
        std::lock_guard lock(mutex_);
        modes_[id] = mode;
    }
    void ForceCode(uint16_t id, std::optional<int32_t> code) {
        std::lock_guard lock(mutex_);
        if (code) codes_[id] = *code;
        else codes_.erase(id);
    }
    ReplyMode Mode(uint16_t id) const {
        std::lock_guard lock(mutex_);
        auto it = modes_.find(id);
        return it == modes_.end() ? ReplyMode::Answer : it->second;
    }
    std::optional<int32_t> Code(uint16_t id) const {
        std::lock_guard lock(mutex_);
        auto it = codes_.find(id);
        if (it == codes_.end()) return std::nullopt;
        return it->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<uint16_t, ReplyMode> modes_;
    std::map<uint16_t, int32_t> codes_;
};

}  // namespace krel::tools
