#pragma once
// Whole-file writes that never leave a half-written file: the bytes go to a
// temporary file beside the target, which is synced and renamed into place.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace KrelGame::Utilities {

class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AtomicFileWriter {
public:
    // Replaces `path`; throws FileWriteError (the target is then untouched).
    static void Write(const std::string& path, std::span<const uint8_t> bytes);
    static void Write(const std::string& path, std::string_view bytes);
    // The same without the sync: whole against a crash of the process (the
    // system still has the bytes), not against one of the machine. For files
    // whose loss costs time, not data.
    static void WriteUnsynced(const std::string& path, std::string_view bytes);
};

}  // namespace KrelGame::Utilities
