/*
 * Computes MD5 digests and returns them as hexadecimal text. Each Md5Sum overload feeds its source
 * into a Digest and ends with Hex, which formats through _Md5Sum. GenerateFileMD5 streams a file
 * from disk, and RunMD5Job spreads that over the worker pool, with Execute turning a file's
 * failure into an empty result. An empty string therefore means that there is no digest; Md5Sum of
 * empty input still gives 32 digits.
 */
#include "client/content/utilities/MD5Job.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "client/content/utilities/CacheStream.h"
#include "client/content/utilities/CryptoContext.h"
#include "client/content/utilities/FileHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"

namespace KrelGame::Utilities {

namespace {

// Owns one OpenSSL context for one digest: call Update as often as needed, then Hex once, since
// finalizing ends the computation.
class Digest {
public:
    Digest() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        if (!ctx_ || !CryptoContext::Md5() || EVP_DigestInit_ex2(ctx_.get(), CryptoContext::Md5(), nullptr) != 1)
            throw std::runtime_error("MD5 is not available");
    }
    void Update(const void* data, size_t size) {
        if (size && EVP_DigestUpdate(ctx_.get(), data, size) != 1) throw std::runtime_error("MD5 failure");
    }
    std::string Hex() {
        uint8_t md[EVP_MAX_MD_SIZE];
        unsigned len = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), md, &len) != 1) throw std::runtime_error("MD5 failure");
        return MD5Job::_Md5Sum({md, len});
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

}  // namespace

std::string MD5Job::_Md5Sum(std::span<const uint8_t> hashBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (uint8_t b : hashBytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    // An MD5 digest has 16 bytes and fills 32 digits, so the padding acts on shorter input: {0x0A,
    // 0xFF} gives 28 zeros and "0aff".
    if (out.size() < 32) out.insert(0, 32 - out.size(), '0');
    return out;
}

std::string MD5Job::Md5Sum(std::string_view text) {
    Digest d;
    d.Update(text.data(), text.size());
    return d.Hex();
}

std::string MD5Job::Md5Sum(std::span<const uint8_t> bytes) {
    Digest d;
    d.Update(bytes.data(), bytes.size());
    return d.Hex();
}

std::string MD5Job::Md5Sum(std::istream& stream) {
    Digest d;
    std::vector<char> buffer(1 << 16);
    while (stream) {
        stream.read(buffer.data(), std::streamsize(buffer.size()));
        // A short last read sets the fail bit, yet gcount still tells how many bytes arrived:
        // 100000 bytes come as 65536 and then 34464.
        d.Update(buffer.data(), size_t(stream.gcount()));
    }
    return d.Hex();
}

std::string MD5Job::Md5Sum(MemoryStream& stream) {
    Digest d;
    const auto bytes = stream.Bytes();
    // SetPosition accepts a position past the end; the clamp keeps the size below from wrapping
    // around.
    const size_t from = std::min(stream.Position(), bytes.size());
    d.Update(bytes.data() + from, bytes.size() - from);
    stream.SetPosition(bytes.size());
    return d.Hex();
}

std::string MD5Job::GenerateFileMD5(const std::string& assetPath) {
    if (!FileHelper::Exists(assetPath)) return {};
    const int fd = ::open(assetPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + assetPath + ": " + std::strerror(errno));
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[1 << 20]);
    Digest d;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), 1 << 20);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw std::runtime_error("cannot read " + assetPath + ": " + std::strerror(err));
        }
        d.Update(buffer.get(), size_t(n));
    }
    ::close(fd);
    return d.Hex();
}

std::string MD5Job::GenerateFileMD5Cached(const std::string& assetPath) {
    try {
        if (!FileHelper::Exists(assetPath)) return {};
        std::ifstream file(assetPath, std::ios::binary);
        if (!file) return {};
        MemoryStream* stream = CacheStream::Read(&file);
        if (!stream) return {};
        return Md5Sum(*stream);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
        return {};
    }
}

// A std::exception stops here, so a bad file doesn't end the batch loop and cost the files after
// it their results.
void MD5Job::Execute(int32_t i) {
    try {
        MD5s[size_t(i)] = GenerateFileMD5(files[size_t(i)]);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
        MD5s[size_t(i)].clear();
    }
}

std::vector<std::string> MD5Job::RunMD5Job(const std::vector<std::string>& paths) {
    MD5Job job;
    job.files = paths;
    // Sized before scheduling: the workers write to separate elements, which needs no lock as long
    // as the vector isn't resized.
    job.MD5s.assign(paths.size(), std::string());
    std::vector<std::shared_ptr<engine::JobHandle>> handles;
    const int32_t count = int32_t(paths.size());
    for (int32_t start = 0; start < count; start += InnerBatchSize) {
        // Ten paths give the ranges [0, 4), [4, 8) and [8, 10).
        const int32_t end = std::min(count, start + InnerBatchSize);
        handles.push_back(engine::WorkerPool::Instance().Schedule([&job, start, end] {
            for (int32_t i = start; i < end; ++i) job.Execute(i);
        }));
    }
    // The tasks hold a reference to the local job, so they must be finished before its results are
    // moved out and it goes away.
    for (auto& h : handles) h->Complete();
    return std::move(job.MD5s);
}

}  // namespace KrelGame::Utilities
