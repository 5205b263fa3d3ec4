/*
 * Collects named entries in memory and serialises them as one bundle. `Add` fixes the order and
 * the indices that sub-assets use as parents, `ToBytes` lays out header, index and data, and
 * `WriteFile` passes the result to `WriteFileAtomically`. Invalid parents and overlong names
 * throw, while file errors come back as false with a message.
 */
#include "engine/content/BundleArchiveWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "engine/content/BundleArchive.h"

namespace engine {

namespace {

// Emits the lowest byte first, so 28 becomes 1C 00 00 00 on any host.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Applies the same name cap as the reader, which would refuse a longer one.
void PutText(std::vector<uint8_t>& out, const std::string& s) {
    if (s.size() > BundleArchive::kMaxNameBytes) throw std::length_error("bundle name too long: " + s);
    PutU32(out, uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

int32_t BundleArchiveWriter::Add(std::string name, int32_t classId, std::vector<uint8_t> bytes, int32_t parent) {
    // Mirrors the reader's rule: a main asset must be added before its sub-assets, and a sub-asset
    // cannot be a parent.
    if (parent < -1 || parent >= int32_t(items_.size()) || (parent >= 0 && items_[size_t(parent)].parent != -1))
        throw std::invalid_argument("bad parent entry for " + name);
    items_.push_back(Item{std::move(name), classId, parent, std::move(bytes)});
    return int32_t(items_.size() - 1);
}

int32_t BundleArchiveWriter::Add(std::string name, int32_t classId, std::string_view bytes, int32_t parent) {
    return Add(std::move(name), classId, std::vector<uint8_t>(bytes.begin(), bytes.end()), parent);
}

std::vector<uint8_t> BundleArchiveWriter::ToBytes() const {
    std::vector<uint8_t> index;
    PutText(index, name_);
    PutU32(index, uint32_t(items_.size()));
    // Runs from the start of the data block: entries of 10 and 5 bytes get offsets 0 and 10.
    uint64_t offset = 0;
    for (const Item& it : items_) {
        PutText(index, it.name);
        PutU32(index, uint32_t(it.classId));
        PutU32(index, uint32_t(it.parent));
        PutU64(index, offset);
        PutU64(index, it.bytes.size());
        offset += it.bytes.size();
    }
    std::vector<uint8_t> out(BundleArchive::kMagic, BundleArchive::kMagic + 8);
    PutU32(out, BundleArchive::kVersion);
    PutU32(out, scenes_ ? BundleArchive::kFlagScenes : 0);
    PutU64(out, index.size());
    PutU32(out, uint32_t(crc32(0L, index.data(), uInt(index.size()))));
    out.reserve(out.size() + index.size() + offset);
    out.insert(out.end(), index.begin(), index.end());
    // Must follow the same order as the index loop, since the offsets assume it.
    for (const Item& it : items_) out.insert(out.end(), it.bytes.begin(), it.bytes.end());
    return out;
}

bool BundleArchiveWriter::WriteFile(const std::string& path, std::string& error) const {
    std::vector<uint8_t> bytes = ToBytes();
    return WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string& error) {
    // Staying in the target's folder keeps the rename on one file system, where it replaces the
    // old file in a single step. The process id keeps two processes from sharing a temporary file.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create '" + tmp + "': " + std::strerror(errno);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write '" + tmp + "': " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += size_t(n);
    }
    // `close` can report a late write error, and the short circuit then skips the rename, leaving
    // the existing target untouched.
    if (::close(fd) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
