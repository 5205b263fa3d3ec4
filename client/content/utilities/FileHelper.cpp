/*
 * Writes and reads whole files, passing the bytes through DESHelper when both a key and an IV are
 * given. CreateFile and ReadFileBytes both ask StoredPath for the place on disk, and a result
 * equal to the requested path is their signal that the bytes are plain. ReadFileText builds on
 * ReadFileBytes. Nothing is remembered between calls, so a reader has to pass the same name, key
 * and IV as the writer.
 */
#include "client/content/utilities/FileHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "client/content/utilities/AtomicFileWriter.h"
#include "client/content/utilities/DESHelper.h"
#include "client/content/utilities/MD5Job.h"
#include "client/content/utilities/TextEncoding.h"
#include "engine/core/Log.h"

namespace KrelGame::Utilities {

namespace {

// The folder part and the last component, split at the last "/" only.
std::string FolderOf(const std::string& file) {
    const auto slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

std::string NameOf(const std::string& file) {
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

// For "a/b.txt" and the key text "K" the result is "a\" plus the MD5 text of "b.txtK". The IV
// doesn't enter the name, so writes of the same file and key under different IVs replace each
// other.
std::string FileHelper::StoredPath(const std::string& file, std::string_view key, std::string_view iv) {
    if (key.empty() || iv.empty()) return file;
    std::string name = NameOf(file);
    name.append(key);
    return FolderOf(file) + "\\" + MD5Job::Md5Sum(std::string_view(name));
}

void FileHelper::CreateFile(const std::string& file, std::span<const uint8_t> content, std::string_view key,
                            std::string_view iv) {
    const std::string folder = FolderOf(file);
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) throw FileWriteError("cannot create folder " + folder + ": " + ec.message());
    }
    const std::string stored = StoredPath(file, key, iv);
    if (stored == file) {
        AtomicFileWriter::Write(stored, content);
        return;
    }
    AtomicFileWriter::Write(stored, DESHelper::Encryptor(content, key, iv));
}

std::optional<std::vector<uint8_t>> FileHelper::ReadFileBytes(const std::string& file, std::string_view key,
                                                              std::string_view iv) {
    const std::string stored = StoredPath(file, key, iv);
    if (!Exists(stored)) {
        engine::Log::Warning("文件不存在 ：" + stored);
        return std::nullopt;
    }
    auto bytes = ReadAllBytes(stored);
    if (stored == file) return bytes;
    return DESHelper::Decryptor(std::span<const uint8_t>(bytes), key, iv);
}

std::string FileHelper::ReadFileText(const std::string& file, std::string_view key, std::string_view iv) {
    const auto bytes = ReadFileBytes(file, key, iv);
    if (!bytes) return {};
    std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The size test keeps memcmp from reading past the end of a file shorter than the three-byte
    // mark.
    if (view.size() > 2 && std::memcmp(view.data(), bomBuffer, 3) == 0) view.remove_prefix(3);
    return TextEncoding::ToValidUtf8(view);
}

bool FileHelper::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> FileHelper::ReadAllBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    size_t size = 1 << 16;
    // A 100-byte file gets a 101-byte buffer: one read fills 100, the next returns 0, and the
    // buffer isn't doubled just to find the end.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) size = size_t(st.st_size) + 1;  // +1 sees the end at once
    std::vector<uint8_t> out(size);
    size_t len = 0;
    for (;;) {
        // A zero-length request would make read return 0, which the loop takes for the end of the
        // file, so a full buffer must grow first.
        if (len == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + len, out.size() - len);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so it is saved first.
            const int err = errno;
            ::close(fd);
            throw std::runtime_error("cannot read " + path + ": " + std::strerror(err));
        }
        len += size_t(n);
    }
    out.resize(len);
    ::close(fd);
    return out;
}

}  // namespace KrelGame::Utilities
