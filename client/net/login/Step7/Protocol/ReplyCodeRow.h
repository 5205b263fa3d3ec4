#pragma once

#include <cstdint>
#include <span>

#include "client/startup/Base/MessageType.h"

namespace KrelGame::StartUp::Login {

// What a reply's failure code means to the player: the log line, the start-up error code and the box kind.
// Replies number their failures from 1, so row i stands for code i + 1.
struct ReplyCodeRow {
    const char* line;
    int32_t error;
    MessageType kind;
};

// The row for `code`, or `other` (may be null) for a code the table does not know.
inline const ReplyCodeRow* FindReplyCodeRow(std::span<const ReplyCodeRow> rows, int32_t code,
                                            const ReplyCodeRow* other = nullptr) {
    if (code >= 1 && static_cast<size_t>(code) <= rows.size()) return &rows[static_cast<size_t>(code) - 1];
    return other;
}

}  // namespace KrelGame::StartUp::Login
