/*
 * Reads and writes zip archives through libzip and, apart from that, offers an MD5 text and a DES
 * text cipher whose key and IV come from the encryptor settings. Reading opens an archive in place
 * from bytes in memory and walks its entries by index, with "\" turned into "/" before names are
 * compared or used as paths. Writing collects entries in a ZipPtr, and nothing reaches the disk
 * until Close succeeds, so an exception on the way drops the unfinished archive. libzip failures
 * surface as ZipError and cipher failures as DESError; only the packaged-archive lookup turns a
 * ZipError into a log line and an empty result.
 */
#include "client/content/zip/ZipHelper.h"

#include <zip.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "client/content/utilities/AtomicFileWriter.h"
#include "client/content/utilities/Base64.h"
#include "client/content/utilities/CryptoContext.h"
#include "client/content/utilities/DESHelper.h"
#include "client/content/utilities/EncryptorSettings.h"
#include "client/content/utilities/MD5Job.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"

namespace fs = std::filesystem;

namespace KrelGame {

namespace {

// Discards instead of closing: zip_close would write the pending entries, so an exception halfway
// through zipping would leave a partial archive at the destination.
struct ZipCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// zip_open reports a bare code because there is no handle to ask. The text is copied before
// zip_error_fini, which frees memory that zip_error_strerror may have returned.
std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// The message of zip_strerror belongs to `z`, so it is copied into the exception before unwinding
// lets ZipPtr discard the handle.
[[noreturn]] void Fail(zip_t* z, const std::string& what) {
    throw ZipError(what + ": " + (z ? zip_strerror(z) : "zip error"));
}

// The 0 passed to zip_source_buffer_create means libzip neither copies nor frees the bytes:
// `archive` must stay alive and unchanged as long as the returned ZipPtr.
ZipPtr OpenMemory(std::span<const uint8_t> archive) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipError("zip: " + text);
    }
    // ZIP_CHECKCONS adds consistency checks on opening, so a damaged directory fails here and not
    // halfway through the entries. On success the archive takes over `source`; only the failure
    // branch may free it.
    zip_t* z = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        zip_source_free(source);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipError("zip: " + text);
    }
    zip_error_fini(&error);
    return ZipPtr(z);
}

// ZIP_TRUNCATE ignores the entries of an archive already at `path`, so the result holds only what
// is added through this handle.
ZipPtr Create(const std::string& path) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) throw ZipError("zip: cannot create " + path + ": " + ErrorText(code));
    return ZipPtr(z);
}

// libzip compresses and writes inside zip_close, so each entry's source buffer has to live until
// then. The handle is freed only on success: release() then keeps ZipCloser from freeing it twice,
// while after a failure it is still valid for Fail to read and for ZipPtr to discard.
void Close(ZipPtr& z, const std::string& path) {
    if (zip_close(z.get()) != 0) Fail(z.get(), "zip: cannot write " + path);
    z.release();
}

// Despite the name, the result has no backslashes: "cfg\a.json" becomes "cfg/a.json".
std::string Backslashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Returns a view into `path`, valid only as long as that text. "cfg/a.json" gives "a.json"; a
// folder name such as "cfg/" gives an empty view.
std::string_view FileNamePart(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ZipError("zip: cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds `bytes` (copied; libzip owns the copy) under `name` at deflate `level`.
void AddEntry(zip_t* z, const std::string& name, const std::vector<uint8_t>& bytes, int32_t level) {
    // libzip frees a non-empty copy with the archive; an empty entry needs none.
    void* copy = nullptr;
    if (!bytes.empty()) {
        copy = std::malloc(bytes.size());
        if (!copy) throw ZipError("zip: out of memory");
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    // The last argument 1 hands `copy` to the source, which frees it later. If no source was
    // created the hand-over did not happen, so the branch below frees it directly.
    zip_source_t* source = zip_source_buffer(z, copy, bytes.size(), copy ? 1 : 0);
    if (!source) {
        std::free(copy);
        Fail(z, "zip: " + name);
    }
    // The archive owns `source` once it is added; after a failure it is still ours, and freeing it
    // frees the copy too. Without ZIP_FL_OVERWRITE a name already in the archive is an error, so
    // two entries of the same name end in ZipError.
    const zip_int64_t index = zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        Fail(z, "zip: cannot add " + name);
    }
    // Level 12 becomes 9 and -1 becomes 0. Zero has to select ZIP_CM_STORE, because for deflate
    // libzip takes 0 as "default level" and not as "no compression".
    const int32_t clamped = std::clamp(level, 0, 9);
    if (zip_set_file_compression(z, zip_uint64_t(index), clamped == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 zip_uint32_t(clamped)) != 0)
        Fail(z, "zip: " + name);
}

// Reads an entry until its length or its end; nothing when it reads short.
std::optional<std::vector<uint8_t>> ReadEntry(zip_t* z, zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) Fail(z, "zip: entry of unknown length");
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (!f) Fail(z, "zip: cannot open entry");
    std::vector<uint8_t> bytes(size_t(st.size));
    size_t got = 0;
    // zip_fread may deliver less than asked, hence the loop. An entry of 10 bytes whose data ends
    // or fails after 6 leaves got at 6 and yields nothing.
    while (got < bytes.size()) {
        const zip_int64_t n = zip_fread(f, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    zip_fclose(f);
    // An empty entry also counts as nothing, so a search by name goes on past it.
    if (got == 0 || got < bytes.size()) return std::nullopt;
    return bytes;
}

// Whether `target`/`name` stays inside `target`.
bool InsideFolder(const fs::path& root, const std::string& name) {
    if (name.empty()) return true;
    const fs::path entry(name);
    if (entry.is_absolute() || name.front() == '/' || entry.has_root_name()) return false;
    const fs::path normal = (root / entry).lexically_normal();
    const fs::path rootNormal = root.lexically_normal();
    auto rel = normal.lexically_relative(rootNormal);
    // Compares the whole first component, so a folder called "..data" is still accepted.
    if (rel.empty() || *rel.begin() == "..") return false;
    // "a/.." names the folder itself: only a folder entry may do that.
    return rel != "." || name.back() == '/';
}

const EVP_CIPHER* Des() {
    const EVP_CIPHER* cipher = Utilities::CryptoContext::DesCbc();
    if (!cipher) throw Utilities::DESError("single DES is not available");
    return cipher;
}

struct DesKeys {
    std::vector<uint8_t> key;
    std::vector<uint8_t> iv;
};

// The cipher settings as they stand (the settings file is read once).
DesKeys Keys() {
    // Runs anew on each call. The sizes are checked here because OpenSSL receives bare pointers
    // and would read 8 bytes of each regardless. The key must be exactly 8 bytes, whereas a longer
    // IV is cut: of 16 decoded bytes the first 8 are used.
    return [] {
        DesKeys k;
        try {
            k.key = Utilities::Base64::Decode(Utilities::EncryptorSettings::ZipKey());
            k.iv = Utilities::Base64::Decode(Utilities::EncryptorSettings::ZipIV());
        } catch (const Utilities::Base64Error& e) {
            throw Utilities::DESError(std::string("the zip cipher settings are not Base64: ") + e.what());
        }
        if (k.key.size() != 8) throw Utilities::DESError("the zip cipher key is not 8 bytes");
        if (k.iv.size() < 8) throw Utilities::DESError("the zip cipher IV is shorter than 8 bytes");
        k.iv.resize(8);
        return k;
    }();
}

// One routine for both directions, with OpenSSL's default padding. Encrypting always adds 1 to 8
// bytes: 5 bytes become 8, and 8 become 16. Decrypting strips them again, so input that is empty
// or not a multiple of 8 fails in the final step.
std::vector<uint8_t> RunDes(std::span<const uint8_t> input, bool encrypt) {
    const DesKeys k = Keys();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), Des(), k.key.data(), k.iv.data(), encrypt ? 1 : 0, nullptr) != 1)
        throw Utilities::DESError("the DES cipher cannot start");
    // Update can emit up to one 8-byte block beyond the input and Final one more, so 16 spare
    // bytes cover both; the real length n1 + n2 is cut to afterwards.
    std::vector<uint8_t> out(input.size() + 16);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, input.data(), int(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
        throw Utilities::DESError(encrypt ? "DES encryption failed" : "DES decryption failed (wrong key or padding)");
    out.resize(size_t(n1 + n2));
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> ZipHelper::UnZipToBytesFromLocalServerJsonZipFile(std::string_view targetFileName) {
    const std::string name(FileNamePart(targetFileName));
    std::string path = engine::Application::streamingAssetsPath() + "/" + std::string(ServerJsonZipName);
    // A source that returns no name leaves the default path in place.
    if (serverJsonNameSource_) {
        if (auto renamed = serverJsonNameSource_()) {
            path = engine::Application::streamingAssetsPath() + "/" + *renamed;
            engine::Log::Info("改名后的serverjson.zip文件路径:" + path);
        }
    }
    auto request = engine::WebRequest::Get(path);
    request->SendBlocking();
    if (!request->error().empty()) {
        engine::Log::Error(engine::Format("读取配置{0}失败，路径：{1}，错误：{2}", name, path, request->error()));
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> found;
    try {
        // The archive is read in place from the request's data, so `request` must outlive this
        // call. Only ZipError is caught; other exceptions reach the caller.
        found = UnZipToBuffer(request->data(), name);
    } catch (const ZipError& e) {
        engine::Log::Error(engine::Format("读取配置{0}失败，路径：{1}，错误：{2}", name, path, e.what()));
        return std::nullopt;
    }
    engine::Log::Info(engine::Format("读取配置{0}成功，路径：{1}，配置大小：{2}", name, path, request->data().size()));
    return found;
}

// `targetFileName` is compared with the last part of each entry name, exactly and
// case-sensitively, so a target that still contains a folder never matches; callers strip it
// first.
std::optional<std::vector<uint8_t>> ZipHelper::UnZipToBuffer(std::span<const uint8_t> archive,
                                                            std::string_view targetFileName) {
    ZipPtr z = OpenMemory(archive);
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) Fail(z.get(), "zip: entry without a name");
        const std::string entry = Backslashes(raw);
        if (FileNamePart(entry) != targetFileName) continue;
        // A match that is empty or reads short does not end the search: with an empty "a/x.json"
        // and a filled "b/x.json", the second one is returned.
        if (auto bytes = ReadEntry(z.get(), zip_uint64_t(i))) return bytes;
    }
    return std::nullopt;
}

void ZipHelper::ZipFile(const std::string& fileToZip, const std::string& zipedFile, int32_t compressionLevel,
                        int32_t blockSize) {
    // Checked before Create, so a missing source leaves an existing archive at the destination
    // alone.
    if (!fs::exists(fileToZip))
        throw fs::filesystem_error("指定要压缩的文件: " + fileToZip + " 不存在!", fileToZip,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    std::ifstream in(fileToZip, std::ios::binary);
    if (!in) throw ZipError("zip: cannot read " + fileToZip);
    std::vector<uint8_t> bytes;
    // At least one byte: a read of zero bytes succeeds without advancing, and the loop below would
    // never end. The block size affects only how the source is read, not the archive.
    std::vector<char> block(size_t(std::max(blockSize, 1)));
    // The last short read sets the fail state but still has bytes, which gcount reports. A 10-byte
    // file in blocks of 4 gives 4, 4 and 2, and the next attempt gives 0 and stops.
    while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0)
        bytes.insert(bytes.end(), block.data(), block.data() + in.gcount());
    const size_t slash = fileToZip.rfind('\\');
    const std::string name = slash == std::string::npos ? fileToZip : fileToZip.substr(slash + 1);
    ZipPtr z = Create(zipedFile);
    AddEntry(z.get(), name, bytes, compressionLevel);
    Close(z, zipedFile);
}

void ZipHelper::ZipFile(const std::string& fileToZip, const std::string& zipedFile) {
    if (!fs::exists(fileToZip))
        throw fs::filesystem_error("指定要压缩的文件: " + fileToZip + " 不存在!", fileToZip,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    const auto bytes = ReadWhole(fileToZip);
    const size_t slash = fileToZip.rfind('\\');
    const std::string name = slash == std::string::npos ? fileToZip : fileToZip.substr(slash + 1);
    ZipPtr z = Create(zipedFile);
    AddEntry(z.get(), name, bytes, 5);
    Close(z, zipedFile);
}

void ZipHelper::ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile, int32_t iLevel) {
    ZipPtr z = Create(zipedFile);
    ZipSetp(strDirectory, z.get(), "", iLevel);
    Close(z, zipedFile);
}

// `parentPath` is empty at the top and otherwise ends in "\": a folder holding a.json and
// sub/b.json gives the entries "a.json" and "sub\b.json". Folders get no entry of their own, so
// empty ones vanish from the archive. Entries follow directory_iterator, whose order is
// unspecified.
void ZipHelper::ZipSetp(const std::string& strDirectory, zip* s, const std::string& parentPath, int32_t iLevel) {
    std::string folder = strDirectory;
    if (folder.empty() || folder.back() != fs::path::preferred_separator) folder += fs::path::preferred_separator;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        if (item.is_directory()) {
            ZipSetp(item.path().string(), s, parentPath + name + "\\", iLevel);
        } else if (item.is_regular_file()) {
            AddEntry(s, parentPath + name, ReadWhole(item.path().string()), iLevel);
        }
    }
}

void ZipHelper::ZipFiles(const std::vector<std::string>& filenames, const std::string& zipedFile,
                         const std::function<void(int32_t)>& kCallback, int32_t iEncodeValue, int32_t iLevel) {
    ZipPtr z = Create(zipedFile);
    int32_t written = 0;
    for (const auto& file : filenames) {
        auto bytes = ReadWhole(file);
        if (iEncodeValue != 0) {
            // Only the low byte counts: 0x1FF acts as 0xFF, and 256 passes the test above yet
            // leaves the bytes unchanged. Applying the same XOR again restores them; UnZip does
            // not do so.
            const uint8_t key = uint8_t(iEncodeValue & 0xFF);
            for (auto& b : bytes) b ^= key;
        }
        // Folders are dropped from the name, so two files with the same name from different
        // folders collide and AddEntry throws.
        AddEntry(z.get(), fs::path(file).filename().string(), bytes, iLevel);
        ++written;
        // Runs before Close, so even the last count arrives while the archive is not yet on disk.
        // An exception from the callback abandons the archive.
        if (kCallback) kCallback(written);
    }
    Close(z, zipedFile);
}

void ZipHelper::UnZip(const std::string& zipedFile, const std::string& strDirectory, bool overWrite) {
    const auto bytes = ReadWhole(zipedFile);
    UnZip(std::span<const uint8_t>(bytes), strDirectory, overWrite);
}

void ZipHelper::UnZip(std::span<const uint8_t> archive, const std::string& strDirectory, bool overWrite) {
    std::string target = strDirectory.empty() ? fs::current_path().string() : strDirectory;
    if (target.back() != '/') target += '/';
    const fs::path root(target);
    ZipPtr z = OpenMemory(archive);
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) Fail(z.get(), "zip: entry without a name");
        const std::string name = Backslashes(raw);
        if (!InsideFolder(root, name)) {
            engine::Log::Error("[ZipHelper]UnZip refuses an entry outside the folder: " + name);
            continue;
        }
        const size_t slash = name.rfind('/');
        const std::string folderPart = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
        // Runs for file entries too, since an archive need not list its folders. With no folder
        // part it creates the target folder itself.
        fs::create_directories(root / folderPart);
        const std::string fileName = slash == std::string::npos ? name : name.substr(slash + 1);
        if (fileName.empty()) continue;
        const fs::path out = root / name;
        // Without overWrite an existing file stays, including one written by an earlier entry of
        // the same name; with it the later entry wins.
        if (fs::exists(out) && !overWrite) continue;
        zip_file_t* f = zip_fopen_index(z.get(), zip_uint64_t(i), 0);
        if (!f) Fail(z.get(), "zip: cannot open " + name);
        std::vector<uint8_t> bytes;
        uint8_t block[2048];
        // Declared outside the loop because its last value separates the end of the entry (0) from
        // a read error (negative). The file is written only after a complete read, so a broken
        // entry leaves its target untouched, though files from earlier entries remain.
        zip_int64_t n;
        while ((n = zip_fread(f, block, sizeof block)) > 0) bytes.insert(bytes.end(), block, block + n);
        zip_fclose(f);
        if (n < 0) throw ZipError("zip: cannot read " + name);
        Utilities::AtomicFileWriter::Write(out.string(), std::span<const uint8_t>(bytes));
    }
}

std::string ZipHelper::GetMD5HashFromFile(std::span<const uint8_t> buffer) {
    try {
        return Utilities::MD5Job::Md5Sum(buffer);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("GetMD5HashFromFile() fail,error:") + e.what());
    }
}

std::string ZipHelper::EncryptString(std::string_view Value) {
    const auto out = RunDes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Value.data()), Value.size()), true);
    return Utilities::Base64::Encode(out);
}

// Reverses EncryptString: Base64 first, then the cipher. Base64Error is turned into DESError so
// callers have one type to catch for bad text and for a wrong key or padding.
std::string ZipHelper::DecryptString(std::string_view Value) {
    std::vector<uint8_t> cipher;
    try {
        cipher = Utilities::Base64::Decode(Value);
    } catch (const Utilities::Base64Error& e) {
        throw Utilities::DESError(std::string("DecryptString: ") + e.what());
    }
    const auto plain = RunDes(cipher, false);
    return std::string(plain.begin(), plain.end());
}

}  // namespace KrelGame
