#pragma once
// The bundle container: one file holding named, typed assets.
//
// Layout (all integers little-endian):
//   offset 0   char[8]  magic "KRELBDL1"
//          8   u32      format version (1)
//         12   u32      flags; bit 0: the bundle holds scenes
//         16   u64      size of the index block
//         24   u32      CRC-32 (zlib) of the index block
//         28   index block:
//                u32 length + UTF-8 bytes: the bundle's own name (a copy may be stored under another file name)
//                u32 entry count
//                per entry: u32 length + UTF-8 name; i32 class id; i32 parent entry (-1 for a main asset, else the
//                           index of the main asset this sub-asset belongs to); u64 offset from the start of the
//                           data block; u64 size
//         28 + index size: data block, to the end of the file
// Every length is checked against the caps below and against the bytes present; a file that fails any check is
// refused as a whole. Asset bytes are read only when an asset is asked for, so opening a bundle costs its index.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Text.h"  // AsciiLower, how names compare

namespace engine {

struct BundleEntry {
    std::string name;
    int32_t classId = 0;
    int32_t parent = -1;
    uint64_t offset = 0;
    uint64_t size = 0;
};

class BundleArchive {
public:
    static constexpr char kMagic[8] = {'K', 'R', 'E', 'L', 'B', 'D', 'L', '1'};
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kFlagScenes = 1;
    static constexpr size_t kHeaderSize = 28;
    static constexpr uint32_t kMaxNameBytes = 4096;
    static constexpr uint32_t kMaxEntries = 1u << 20;
    static constexpr uint64_t kMaxIndexBytes = 256ull << 20;
    static constexpr uint64_t kMaxEntryBytes = 2ull << 30;

    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    // Null and a reason in `error` when the file is missing, foreign, truncated or corrupt.
    static std::unique_ptr<BundleArchive> OpenFile(const std::string& path, std::string& error);
    static std::unique_ptr<BundleArchive> OpenMemory(std::vector<uint8_t> bytes, std::string& error);
    // True when the bytes start like a bundle (used to tell foreign files apart in messages).
    static bool LooksLikeBundle(const uint8_t* data, size_t size);

    const std::string& name() const { return name_; }
    bool holdsScenes() const { return (flags_ & kFlagScenes) != 0; }
    const std::vector<BundleEntry>& entries() const { return entries_; }

    // Index of the first entry whose name matches (ASCII case-insensitive, with or without its extension).
    std::optional<size_t> Find(std::string_view assetName) const;
    // The entry's bytes; false with `error` set when the read fails (the file changed under us).
    bool Read(size_t index, std::string& out, std::string& error) const;
    bool Read(size_t index, std::vector<uint8_t>& out, std::string& error) const;

private:
    BundleArchive() = default;
    bool Parse(const uint8_t* head, size_t headSize, uint64_t totalSize, std::string& error);
    bool ReadRange(uint64_t offset, uint64_t size, char* out, std::string& error) const;

    std::string name_;
    uint32_t flags_ = 0;
    uint64_t dataStart_ = 0;
    std::vector<BundleEntry> entries_;
    std::unordered_map<std::string, size_t> byName_;  // lower-case full names and stems -> first entry
    std::vector<uint8_t> memory_;
    int fd_ = -1;
    std::string path_;
};


}  // namespace engine
