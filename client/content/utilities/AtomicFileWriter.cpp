/*
 * Writes a whole file by filling a temporary file, optionally syncing it, and renaming it over the
 * target. The public overloads only choose the byte view and the sync flag; WriteFile does the
 * work. Each failure after the temporary file is created removes it before throwing.
 */
#include "client/content/utilities/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace KrelGame::Utilities {

namespace {
std::atomic<uint64_t> g_counter{0};

// The error number is passed in because close and unlink can overwrite errno before the message is
// built.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
    throw FileWriteError(what + " " + path + ": " + std::strerror(err));
}
}  // namespace

namespace {
void WriteFile(const std::string& path, std::span<const uint8_t> bytes, bool sync);
}

void AtomicFileWriter::Write(const std::string& path, std::span<const uint8_t> bytes) { WriteFile(path, bytes, true); }

void AtomicFileWriter::WriteUnsynced(const std::string& path, std::string_view bytes) {
    WriteFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), false);
}

namespace {
void WriteFile(const std::string& path, std::span<const uint8_t> bytes, bool sync) {
    // Unique per process and call, so concurrent writers never share a temp file.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_counter.fetch_add(1));
    // O_TRUNC empties a leftover file of the same name, which an earlier process with the same id
    // may have left.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create", tmp, errno);
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 4096 of 10000 are taken, the next call
        // starts at 4096 with 5904 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            Fail("cannot write", tmp, err);
        }
        done += size_t(n);
    }
    const int synced = !sync || ::fsync(fd) == 0 ? 0 : errno;
    // Close even after a failed sync, so the descriptor is released; the sync error is the one
    // reported.
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) {
        const int err = synced != 0 ? synced : closed;
        ::unlink(tmp.c_str());
        Fail("cannot write", tmp, err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        Fail("cannot replace", path, err);
    }
}
}  // namespace

void AtomicFileWriter::Write(const std::string& path, std::string_view bytes) {
    Write(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace KrelGame::Utilities
