/*
 * Opens a bundle from a file or a memory buffer and hands out the bytes of single entries. Both
 * open paths go through `Parse`, which validates the header and index and builds the name lookup;
 * an archive that fails is discarded, so callers never see a half-filled one. Afterwards `Find`
 * turns a name into an index and `Read` turns an index into bytes. `fd_` decides where those bytes
 * come from: a descriptor of 0 or more means the file, -1 means `memory_`.
 */
#include "engine/content/BundleArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Assembling the value byte by byte works on any host byte order and at any alignment. The casts
// come before the shifts so that a high top byte is not shifted into the sign bit of an int.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t ReadU64(const uint8_t* p) { return uint64_t(ReadU32(p)) | uint64_t(ReadU32(p + 4)) << 32; }

// Bounds-checked cursor over the index block.
struct Cursor {
    const uint8_t* p;
    size_t left;
    // Compares against the remaining count before moving the pointer, so an oversized length
    // cannot carry it past the block. A refused take leaves the cursor where it was.
    bool Take(size_t n, const uint8_t*& out) {
        if (n > left) return false;
        out = p;
        p += n;
        left -= n;
        return true;
    }
    bool U32(uint32_t& v) {
        const uint8_t* q;
        if (!Take(4, q)) return false;
        v = ReadU32(q);
        return true;
    }
    bool U64(uint64_t& v) {
        const uint8_t* q;
        if (!Take(8, q)) return false;
        v = ReadU64(q);
        return true;
    }
    bool Text(uint32_t cap, std::string& s) {
        uint32_t n;
        const uint8_t* q;
        // The order matters: `n` has a value only once `U32` succeeds, and the cap is tested
        // before any bytes are taken.
        if (!U32(n) || n > cap || !Take(n, q)) return false;
        s.assign(reinterpret_cast<const char*>(q), n);
        return true;
    }
};

// Cuts the last extension: "ui/icon.png" gives "ui/icon" and "a.tar.gz" gives "a.tar". The result
// is empty, meaning no stem, for "v1.2/icon", where the dot belongs to a folder, and for a name
// whose only dot comes first.
std::string Stem(const std::string& lower) {
    auto slash = lower.rfind('/');
    auto dot = lower.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0) return {};
    return lower.substr(0, dot);
}

}  // namespace



BundleArchive::~BundleArchive() {
    if (fd_ >= 0) ::close(fd_);
}

bool BundleArchive::LooksLikeBundle(const uint8_t* data, size_t size) {
    return size >= sizeof(kMagic) && std::memcmp(data, kMagic, sizeof(kMagic)) == 0;
}

// `head` must hold the header and the whole index, while `totalSize` is the size of the entire
// container and must be at least `headSize`. Everything kept is copied out, so `head` may go away
// afterwards.
bool BundleArchive::Parse(const uint8_t* head, size_t headSize, uint64_t totalSize, std::string& error) {
    if (headSize < kHeaderSize || !LooksLikeBundle(head, headSize)) {
        error = "not a bundle file";
        return false;
    }
    uint32_t version = ReadU32(head + 8);
    if (version != kVersion) {
        error = "unsupported bundle version " + std::to_string(version);
        return false;
    }
    flags_ = ReadU32(head + 12);
    uint64_t indexSize = ReadU64(head + 16);
    uint32_t crc = ReadU32(head + 24);
    // The header check above guarantees that these subtractions cannot wrap, whereas adding the
    // header size to a huge `indexSize` could. The last test keeps the checksum within the buffer.
    if (indexSize > kMaxIndexBytes || indexSize > totalSize - kHeaderSize || indexSize > headSize - kHeaderSize) {
        error = "bundle index is truncated or too large";
        return false;
    }
    const uint8_t* index = head + kHeaderSize;
    // The size cap of 256 MiB makes the narrowing to `uInt` lossless.
    if (uint32_t(crc32(0L, index, uInt(indexSize))) != crc) {
        error = "bundle index is corrupt (checksum mismatch)";
        return false;
    }
    dataStart_ = kHeaderSize + indexSize;
    uint64_t dataSize = totalSize - dataStart_;
    Cursor c{index, size_t(indexSize)};
    uint32_t count = 0;
    if (!c.Text(kMaxNameBytes, name_) || name_.empty() || !c.U32(count) || count > kMaxEntries) {
        error = "bundle index is malformed";
        return false;
    }
    entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        BundleEntry e;
        uint32_t classId, parent;
        if (!c.Text(kMaxNameBytes, e.name) || !c.U32(classId) || !c.U32(parent) || !c.U64(e.offset) ||
            !c.U64(e.size)) {
            error = "bundle index is malformed at entry " + std::to_string(i);
            return false;
        }
        e.classId = int32_t(classId);
        e.parent = int32_t(parent);
        // Written as a subtraction so that offset plus size cannot overflow. With 100 data bytes
        // and offset 90, size 10 passes and size 20 is refused.
        if (e.size > kMaxEntryBytes || e.offset > dataSize || e.size > dataSize - e.offset) {
            error = "bundle entry '" + e.name + "' lies outside the file (truncated?)";
            return false;
        }
        // A parent must be an earlier entry and a main asset itself, so nesting is one level deep
        // and entry 0 can only have -1. The range tests run first because they protect the lookup
        // in `entries_`.
        if (e.parent < -1 || e.parent >= int32_t(i) || (e.parent >= 0 && entries_[size_t(e.parent)].parent != -1)) {
            error = "bundle entry '" + e.name + "' names a bad parent";
            return false;
        }
        entries_.push_back(std::move(e));
    }
    if (c.left != 0) {
        error = "bundle index has trailing bytes";
        return false;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        std::string lower = AsciiLower(entries_[i].name);
        std::string stem = Stem(lower);
        // `emplace` leaves an existing key alone, so the earliest entry keeps a contested name. If
        // "icon.png" precedes "icon.mat", then "icon" finds the former. The stem is taken
        // beforehand because `lower` is moved from here.
        byName_.emplace(std::move(lower), i);
        if (!stem.empty()) byName_.emplace(std::move(stem), i);
    }
    return true;
}

std::unique_ptr<BundleArchive> BundleArchive::OpenFile(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<BundleArchive> a(new BundleArchive());
    // From here on the archive owns the descriptor, so each early return below closes it through
    // the destructor.
    a->fd_ = fd;
    a->path_ = path;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "'" + path + "' is not a regular file";
        return nullptr;
    }
    uint64_t total = uint64_t(st.st_size);
    uint8_t head[kHeaderSize];
    if (total < kHeaderSize || ::pread(fd, head, kHeaderSize, 0) != ssize_t(kHeaderSize)) {
        error = "'" + path + "' is not a bundle file (too short)";
        return nullptr;
    }
    if (!LooksLikeBundle(head, kHeaderSize)) {
        error = "'" + path + "' is not a bundle file";
        return nullptr;
    }
    uint64_t indexSize = ReadU64(head + 16);
    // Checked before the allocation below, so a bad size field cannot request a huge block.
    if (indexSize > kMaxIndexBytes || indexSize > total - kHeaderSize) {
        error = "'" + path + "': bundle index is truncated or too large";
        return nullptr;
    }
    std::vector<uint8_t> block(kHeaderSize + size_t(indexSize));
    std::memcpy(block.data(), head, kHeaderSize);
    if (indexSize > 0 &&
        ::pread(fd, block.data() + kHeaderSize, size_t(indexSize), kHeaderSize) != ssize_t(indexSize)) {
        error = "'" + path + "': cannot read the bundle index";
        return nullptr;
    }
    if (!a->Parse(block.data(), block.size(), total, error)) {
        error = "'" + path + "': " + error;
        return nullptr;
    }
    return a;
}

std::unique_ptr<BundleArchive> BundleArchive::OpenMemory(std::vector<uint8_t> bytes, std::string& error) {
    std::unique_ptr<BundleArchive> a(new BundleArchive());
    if (!a->Parse(bytes.data(), bytes.size(), bytes.size(), error)) return nullptr;
    // Moved only after parsing, which reads from `bytes`.
    a->memory_ = std::move(bytes);
    return a;
}

std::optional<size_t> BundleArchive::Find(std::string_view assetName) const {
    auto it = byName_.find(AsciiLower(assetName));
    if (it == byName_.end()) return std::nullopt;
    return it->second;
}

bool BundleArchive::ReadRange(uint64_t offset, uint64_t size, char* out, std::string& error) const {
    // Entry offsets count from the start of the data block, not of the file.
    uint64_t at = dataStart_ + offset;
    if (fd_ < 0) {
        if (at > memory_.size() || size > memory_.size() - at) {
            error = "bundle entry lies outside the buffer";
            return false;
        }
        if (size) std::memcpy(out, memory_.data() + at, size_t(size));
        return true;
    }
    uint64_t done = 0;
    while (done < size) {
        // `pread` may return fewer bytes than asked, hence the loop. It takes an explicit
        // position, so reads do not depend on a shared file offset.
        ssize_t n = ::pread(fd_, out + done, size_t(size - done), off_t(at + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the end of the file came early, although the entry fitted when the bundle was
        // opened.
        if (n <= 0) {
            error = "cannot read '" + path_ + "' (file changed or truncated)";
            return false;
        }
        done += uint64_t(n);
    }
    return true;
}

bool BundleArchive::Read(size_t index, std::string& out, std::string& error) const {
    if (index >= entries_.size()) {
        error = "no such entry";
        return false;
    }
    const BundleEntry& e = entries_[index];
    // Sized before reading, so after a failed read `out` has the full length but not the entry's
    // complete content.
    out.resize(size_t(e.size));
    return ReadRange(e.offset, e.size, out.data(), error);
}

bool BundleArchive::Read(size_t index, std::vector<uint8_t>& out, std::string& error) const {
    if (index >= entries_.size()) {
        error = "no such entry";
        return false;
    }
    const BundleEntry& e = entries_[index];
    out.resize(size_t(e.size));
    return ReadRange(e.offset, e.size, reinterpret_cast<char*>(out.data()), error);
}

}  // namespace engine
