#pragma once
// Zip archives (deflate) through libzip: one entry out of the packaged server
// archive, zipping files and folders, unzipping into a folder, an MD5 text
// and a single-DES text cipher.
//
// Entry names written here separate folders with "\"; on reading every "\"
// counts as "/". Errors of the file system and of libzip throw ZipError
// (a missing source of ZipFile: std::filesystem error "not found").
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace KrelGame {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ZipHelper {
public:
    static constexpr std::string_view ServerJsonZipName = "serverjson.zip";

    // The packaged archive's name when the packaged files are enciphered,
    // none otherwise; the client environment installs it.
    using ServerJsonNameSource = std::function<std::optional<std::string>()>;
    static void SetServerJsonNameSource(ServerJsonNameSource source) { serverJsonNameSource_ = std::move(source); }

    // The entry named like the file-name part of `targetFileName` in the
    // packaged server archive; nothing (after a log line) when the archive
    // cannot be read or lacks it.
    static std::optional<std::vector<uint8_t>> UnZipToBytesFromLocalServerJsonZipFile(std::string_view targetFileName);
    // The first entry of that file name, in any folder, that reads whole.
    static std::optional<std::vector<uint8_t>> UnZipToBuffer(std::span<const uint8_t> archive,
                                                             std::string_view targetFileName);

    static void ZipFile(const std::string& fileToZip, const std::string& zipedFile, int32_t compressionLevel,
                        int32_t blockSize);
    static void ZipFile(const std::string& fileToZip, const std::string& zipedFile);
    static void ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile, int32_t iLevel);
    // One folder's files into `s` under `parentPath` (recursive step).
    static void ZipSetp(const std::string& strDirectory, zip* s, const std::string& parentPath, int32_t iLevel);
    // The files flat, each XOR the low 8 bits of `iEncodeValue` unless 0;
    // kCallback gets the count written so far after each.
    static void ZipFiles(const std::vector<std::string>& filenames, const std::string& zipedFile,
                         const std::function<void(int32_t)>& kCallback, int32_t iEncodeValue, int32_t iLevel);

    // Entries that are absolute or whose path leaves the folder are refused
    // with an error line and not written.
    static void UnZip(const std::string& zipedFile, const std::string& strDirectory, bool overWrite);
    static void UnZip(std::span<const uint8_t> archive, const std::string& strDirectory, bool overWrite);

    // Lowercase hexadecimal MD5.
    static std::string GetMD5HashFromFile(std::span<const uint8_t> buffer);

    // Single DES (CBC, PKCS#7) with the key and IV of the encryptor
    // settings; DESError without them or for bad input.
    static std::string EncryptString(std::string_view Value);
    static std::string DecryptString(std::string_view Value);

private:
    static inline ServerJsonNameSource serverJsonNameSource_;
};

}  // namespace KrelGame
