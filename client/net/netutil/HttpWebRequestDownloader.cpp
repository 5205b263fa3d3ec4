/*
 * Downloads one URL into a temp file on a detached worker thread, then hashes the file and renames
 * it to its final path. CheckBreakpointResume prepares the temp file and the starting length, and
 * TryDownload starts Transfer, whose libcurl callbacks write the bytes and complete the file when
 * the expected total is reached. Caller and worker share atomic flags and lengths, while
 * fileMutex_ guards the stream. The object must be owned by a shared_ptr, because the worker keeps
 * one while it runs.
 */
#include "client/net/netutil/HttpWebRequestDownloader.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "client/net/netutil/MultiThreadDownloadMgr.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"

namespace fs = std::filesystem;

namespace {

const char* BoolText(bool v) { return v ? "True" : "False"; }

// "a/b.zip" gives "b.zip"; a path without a slash comes back whole, and one ending in a slash
// gives an empty string.
std::string LastComponent(const std::string& path) {
    auto pos = path.find_last_of('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

using SteadyClock = std::chrono::steady_clock;

// No byte for this long ends the worker's request.
constexpr auto kRequestTimeout = std::chrono::milliseconds(15000);

}  // namespace

// State of a single request, held on Transfer's stack and handed to both callbacks. libcurl calls
// them on the thread inside curl_easy_perform, so these fields need no atomics; what other threads
// touch is reached through self.
struct HttpWebRequestDownloader::Curl {
    HttpWebRequestDownloader* self;
    int64_t offset = 0;          // downloaded length when the request was made
    bool headersSeen = false;
    long status = 0;
    bool statusRefused = false;  // an error status: its body is never written
    bool stoppedByUs = false;
    bool paceStarted = false;
    SteadyClock::time_point lastRead{};
    SteadyClock::time_point lastProgress = SteadyClock::now();
    bool timedOut = false;
    CURL* easy = nullptr;

    bool ShouldStop() const {
        return self->m_Stop.load(std::memory_order_acquire) || self->m_Dispose.load(std::memory_order_acquire) ||
               self->error_.load(std::memory_order_acquire);
    }

    // Runs once per request, at the first body byte or, for an answer without a body, from
    // Transfer. By then redirects have been followed, so the status is that of the final answer.
    void OnHeaders() {
        headersSeen = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status >= 300) {
            statusRefused = true;
            return;
        }
        // A 200 to a ranged request carries the whole file, which would otherwise land behind the
        // bytes already held. ftruncate works below the stdio buffer, hence the flush before it
        // and the seek after it.
        if (status == 200 && offset > 0) {
            // The server ignored the Range: start over from byte 0.
            std::lock_guard lock(self->fileMutex_);
            if (self->m_FileStream) {
                std::fflush(self->m_FileStream);
                if (ftruncate(fileno(self->m_FileStream), 0) != 0) {
                    statusRefused = true;
                    return;
                }
                std::fseek(self->m_FileStream, 0, SEEK_SET);
            }
            self->m_DownloadFileLength.store(0, std::memory_order_release);
        }
        // For a partial answer the length counts only the remainder, so the bytes already held are
        // added: 400 on disk and 600 to come make 1000. The stored length is read after the
        // possible reset above, so a restart adds 0.
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        self->m_TotalFileLength.store(int64_t(length) + self->m_DownloadFileLength.load(), std::memory_order_release);
    }

    // libcurl treats a return value other than size as a write error and ends the transfer; that
    // is how a refusal or a stop gets out of here.
    size_t Write(const char* data, size_t size) {
        if (!headersSeen) OnHeaders();
        if (statusRefused) return 0;
        size_t done = 0;
        const bool pacing = self->downloadSpeed != 0;
        while (done < size) {
            // After completion, further bytes are reported as consumed and dropped, since the file
            // has already been moved.
            if (self->IsDone()) return size;
            if (ShouldStop()) {
                stoppedByUs = true;
                return 0;
            }
            size_t n = size - done;
            // Pacing writes at most bufferSize bytes per slice and starts slices at least
            // m_InternalTime milliseconds apart. Holding libcurl inside the callback is what slows
            // the reception. The wait is cut into short sleeps so that a stop is noticed without
            // sitting out the whole gap.
            if (pacing) {
                n = std::min<size_t>(n, bufferSize);
                if (paceStarted) {
                    auto due = lastRead + std::chrono::milliseconds(self->m_InternalTime);
                    while (SteadyClock::now() < due) {
                        if (self->IsDone() || ShouldStop()) {
                            stoppedByUs = true;
                            return 0;
                        }
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                }
                paceStarted = true;
                lastRead = SteadyClock::now();
            }
            {
                // Locked per slice, so Dispose can close the stream between two slices. The null
                // stream then ends the transfer quietly through stoppedByUs, while a real write
                // failure leaves that flag false and is reported by Transfer.
                std::lock_guard lock(self->fileMutex_);
                if (!self->m_FileStream || std::fwrite(data + done, 1, n, self->m_FileStream) != n) {
                    stoppedByUs = self->m_Dispose.load();
                    return 0;
                }
            }
            done += n;
            int64_t downloaded = self->m_DownloadFileLength.fetch_add(int64_t(n), std::memory_order_acq_rel) + int64_t(n);
            lastProgress = SteadyClock::now();
            int64_t total = self->m_TotalFileLength.load(std::memory_order_acquire);
            // A total of 0 means no length has been set, so it cannot count as reached. The file
            // lock has been released by now; OnComplete takes it itself.
            if (total != 0 && downloaded == total) {
                self->FinishCompletion();
                return size;
            }
        }
        return size;
    }

    // libcurl calls this even while no data arrives, which lets a silent connection be stopped or
    // timed out; a nonzero result aborts the transfer. lastProgress starts when the request state
    // is created, so time spent connecting counts as well.
    int Progress() {
        if (ShouldStop()) {
            stoppedByUs = true;
            return 1;
        }
        if (SteadyClock::now() - lastProgress > kRequestTimeout) {
            timedOut = true;
            return 1;
        }
        return 0;
    }

    // libcurl takes plain function pointers, so these static functions recover the state from the
    // user pointer.
    static size_t OnWrite(char* ptr, size_t size, size_t n, void* user) {
        return static_cast<Curl*>(user)->Write(ptr, size * n);
    }
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Curl*>(user)->Progress();
    }
};

HttpWebRequestDownloader::HttpWebRequestDownloader(const std::string& filePath, const std::string& url,
                                                   int downloadSpeed)
    : m_DownloadUrl(url), downloadSpeed(downloadSpeed) {
    m_SaveFilePath = filePath;
    // Done before the names are derived, as LastComponent splits only at '/'. The temp name merely
    // adds a suffix, which keeps both files in one folder and the final move a rename.
    for (auto& c : m_SaveFilePath)
        if (c == '\\') c = '/';
    downloadFileName_ = LastComponent(m_SaveFilePath);
    m_TemplateFilePath = m_SaveFilePath + m_TempalteFileSuffix;
    if (downloadSpeed != 0) {
        // The gap is 1000 ms divided by the number of buffers per second: a speed of 50 buffers
        // gives 20 ms. The result is kept between 1 and 100 ms.
        int readsPerSecond = downloadSpeed / bufferSize;
        m_InternalTime = readsPerSecond != 0 ? 1000 / readsPerSecond : 0;
        if (m_InternalTime <= 0) m_InternalTime = 1;
        if (m_InternalTime > 100) m_InternalTime = 100;
    }
    m_InitOk.store(true, std::memory_order_release);
}

// The worker's own shared_ptr means this cannot run while a worker method is still using the
// stream.
HttpWebRequestDownloader::~HttpWebRequestDownloader() {
    std::lock_guard lock(fileMutex_);
    if (m_FileStream) std::fclose(m_FileStream);
    m_FileStream = nullptr;
}

// Replaces any open stream. An error creating the folder is not reported by itself; it shows up as
// the failed fopen. The modes passed in, "w+b" and "r+b", both allow reading, which OnComplete
// needs to hash through the same stream.
bool HttpWebRequestDownloader::OpenTemp(const char* mode) {
    std::error_code ec;
    fs::path parent = fs::path(m_TemplateFilePath).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::lock_guard lock(fileMutex_);
    if (m_FileStream) std::fclose(m_FileStream);
    m_FileStream = std::fopen(m_TemplateFilePath.c_str(), mode);
    if (!m_FileStream) {
        engine::Log::Error("[HttpWebRequestDownloader]cannot open " + m_TemplateFilePath);
        return false;
    }
    return true;
}

// Returns false only when the temp file is already complete and a worker is finishing it, so no
// transfer is needed. For an orginalSize of 1000, a temp file of 1000 bytes is finished, one of
// 400 is resumed from 400, and one of 1200 is discarded. An orginalSize of 0 discards any temp
// file that is not empty.
bool HttpWebRequestDownloader::CheckBreakpointResume(bool isCanUsedCache, int64_t orginalSize,
                                                     int64_t& donwloadSize) {
    donwloadSize = 0;
    std::error_code ec;
    bool exists = fs::is_regular_file(m_TemplateFilePath, ec);
    if (!isCanUsedCache) {
        if (exists) fs::remove(m_TemplateFilePath, ec);
        OpenTemp("w+b");
        return true;
    }
    if (!exists) {
        OpenTemp("w+b");
        return true;
    }
    if (!OpenTemp("r+b")) return true;
    int64_t length = 0;
    {
        std::lock_guard lock(fileMutex_);
        // "r+b" opens at byte 0; this seek both measures the file and places the stream so that
        // resumed bytes are appended.
        std::fseek(m_FileStream, 0, SEEK_END);
        length = static_cast<int64_t>(ftello(m_FileStream));
    }
    if (orginalSize != 0 && length == orginalSize) {
        // Both lengths are set before the thread starts, so progress reads 1 straight away.
        m_TotalFileLength.store(orginalSize, std::memory_order_release);
        m_DownloadFileLength.store(orginalSize, std::memory_order_release);
        StartThread(&HttpWebRequestDownloader::CompleteCachedFile);
        donwloadSize = orginalSize;
        engine::Log::Info("临时文件资源:" + m_TemplateFilePath + "已经下载完成，直接使用");
        return false;
    }
    if (orginalSize < length) {
        {
            std::lock_guard lock(fileMutex_);
            std::fclose(m_FileStream);
            m_FileStream = nullptr;
        }
        fs::remove(m_TemplateFilePath, ec);
        m_DownloadFileLength.store(0, std::memory_order_release);
        OpenTemp("w+b");
        engine::Log::Info("临时文件资源:" + m_TemplateFilePath + "已经下载的长度大于原始长度，删除临时文件，重新下载");
        return true;
    }
    donwloadSize = length;
    m_DownloadFileLength.store(length, std::memory_order_release);
    engine::Log::Info("临时文件资源:" + m_TemplateFilePath + "没有下载完成，采用断点续传，起始位置:" +
                      std::to_string(length));
    return true;
}

// Runs a member function on a detached thread that owns a reference to this object, so the caller
// may let go of its own. running_ is shared by all downloaders. If shared_from_this or the thread
// creation throws, the catch undoes only the count that was really added.
void HttpWebRequestDownloader::StartThread(void (HttpWebRequestDownloader::*body)()) {
    bool counted = false;
    try {
        auto self = shared_from_this();
        threadStarted_.store(true, std::memory_order_release);
        threadRunning_.store(true, std::memory_order_release);
        running_.fetch_add(1, std::memory_order_acq_rel);
        counted = true;
        std::thread([self, body] {
            (self.get()->*body)();
            self->threadRunning_.store(false, std::memory_order_release);
            running_.fetch_sub(1, std::memory_order_acq_rel);
        }).detach();
    } catch (const std::exception& e) {
        if (counted) running_.fetch_sub(1, std::memory_order_acq_rel);
        threadRunning_.store(false, std::memory_order_release);
        engine::Log::Error(std::string("[TryDownload]:") + e.what());
    }
}

void HttpWebRequestDownloader::TryDownload() {
    if (m_Stop.load() || !m_InitOk.load() || m_IsDone.load()) {
        engine::Log::Error(std::string("m_Stop=") + BoolText(m_Stop.load()) + ",m_InitOk=" + BoolText(m_InitOk.load()) +
                           ",m_IsDone=" + BoolText(m_IsDone.load()) + ",参数存在问题");
        return;
    }
    MultiThreadDownloadMgr::Add(downloadFileName_, shared_from_this());
    StartThread(&HttpWebRequestDownloader::Transfer);
}

// The loop normally runs once; a second pass happens only after the restart for status 416.
// Whatever the outcome, the worker ends by disposing of the object.
void HttpWebRequestDownloader::Transfer() {
    engine::EnsureCurl();

    Curl state{this};
    bool restartedFromZero = false;
    for (;;) {
        if (m_IsDone.load()) break;
        // Fresh state for each pass, so flags and timers of a refused request do not leak into the
        // next. The offset is read again and is 0 after a restart.
        state = Curl{this};
        state.offset = m_DownloadFileLength.load(std::memory_order_acquire);
        CURL* e = curl_easy_init();
        state.easy = e;
        curl_easy_setopt(e, CURLOPT_URL, m_DownloadUrl.c_str());
        curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
        // Without this libcurl may use signals for name lookup timeouts, which does not work with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A file asked over https is never fetched in the clear.
        const bool httpsOnly = m_DownloadUrl.rfind("https://", 0) == 0;
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, httpsOnly ? "https" : "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Curl::OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &state);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Curl::OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &state);
        // The progress callback is off by default; without it, neither a stop nor a stall would be
        // noticed while no bytes arrive.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        if (downloadSpeed != 0) curl_easy_setopt(e, CURLOPT_BUFFERSIZE, long(bufferSize));
        std::string caBundle = engine::WebRequest::CombinedCaBundle();
        if (!caBundle.empty()) {
            curl_blob blob{caBundle.data(), caBundle.size(), CURL_BLOB_COPY};
            curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
        }
        std::string range;
        if (state.offset != 0) {
            // An open range such as "400-" asks for everything from byte 400 to the end.
            range = std::to_string(state.offset) + "-";
            curl_easy_setopt(e, CURLOPT_RANGE, range.c_str());
        }
        CURLcode code = curl_easy_perform(e);
        // An answer without a body never reaches Write, so its status and length are read here,
        // before cleanup destroys the handle.
        if (!state.headersSeen && code == CURLE_OK) state.OnHeaders();
        curl_easy_cleanup(e);

        if (state.status == 416 && state.offset != 0 && !restartedFromZero) {
            // The temp file is no prefix the server can continue: start over.
            std::lock_guard lock(fileMutex_);
            if (m_FileStream && ftruncate(fileno(m_FileStream), 0) == 0) {
                std::fseek(m_FileStream, 0, SEEK_SET);
                m_DownloadFileLength.store(0, std::memory_order_release);
                // Allows a single restart; a second 416 falls through and is reported as a refused
                // status.
                restartedFromZero = true;
                continue;
            }
        }
        // The order of these tests matters. Completion wins over any late curl error, and a
        // deliberate stop stays silent. A refused status comes before the curl code because
        // refusing the body itself causes a write error, which would hide the HTTP status.
        if (m_IsDone.load()) break;
        if (state.stoppedByUs) break;  // stopped or released by the front: quiet
        if (state.statusRefused) {
            error_.store(true, std::memory_order_release);
            engine::Log::Error("资源下载失败:" + m_DownloadUrl + " HTTP " + std::to_string(state.status));
            break;
        }
        if (code != CURLE_OK) {
            error_.store(true, std::memory_order_release);
            engine::Log::Error("资源下载失败:" + m_DownloadUrl + " " +
                               (state.timedOut ? std::string("request timeout") : curl_easy_strerror(code)));
            break;
        }
        // An empty file is complete as soon as its answer is.
        if (m_TotalFileLength.load() == 0 && m_DownloadFileLength.load() == 0) FinishCompletion();
        break;
    }
    engine::Log::Warning("线程:" + m_DownloadUrl + "释放完成");
    Dispose();
}

// Finishes a temp file that was already complete, without any request. It has a thread of its own
// because hashing reads the whole file.
void HttpWebRequestDownloader::CompleteCachedFile() {
    FinishCompletion();
    CloseFile();
}

void HttpWebRequestDownloader::FinishCompletion() {
    // A completion that could not move the file into place is a worker
    // failure (logged by OnComplete): the front must not see success, and
    // the temp file stays for the next attempt.
    if (OnComplete()) m_IsDone.store(true, std::memory_order_release);
    else error_.store(true, std::memory_order_release);
}

// Holds the file lock from the first check to the rename, so Dispose cannot close the stream in
// the middle of hashing.
bool HttpWebRequestDownloader::OnComplete() {
    std::lock_guard lock(fileMutex_);
    std::error_code ec;
    if (!fs::is_regular_file(m_TemplateFilePath, ec)) {
        engine::Log::Error(m_TemplateFilePath + "临时文件丢失，下载失败");
        return false;
    }
    // Only a file is replaced: a folder in the way fails the move below.
    if (fs::is_regular_file(m_SaveFilePath, ec) || fs::is_symlink(m_SaveFilePath, ec)) fs::remove(m_SaveFilePath, ec);
    std::string md5;
    if (m_FileStream) {
        // The stream was last used for writing and stands at the end; C requires a flush or seek
        // before reading. Hashing from byte 0 also covers bytes kept from an earlier, resumed run.
        std::fflush(m_FileStream);
        std::fseek(m_FileStream, 0, SEEK_SET);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
        std::vector<unsigned char> buf(1 << 20);
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), m_FileStream)) > 0) EVP_DigestUpdate(ctx, buf.data(), n);
        unsigned char digest[16];
        unsigned int len = 0;
        EVP_DigestFinal_ex(ctx, digest, &len);
        EVP_MD_CTX_free(ctx);
        static const char* hex = "0123456789abcdef";
        for (unsigned i = 0; i < len; ++i) {
            // High half first, so the byte 0xA3 becomes "a3" and 16 bytes give 32 characters.
            md5 += hex[digest[i] >> 4];
            md5 += hex[digest[i] & 15];
        }
        std::fclose(m_FileStream);
        m_FileStream = nullptr;
    }
    m_DisposeFile.store(true, std::memory_order_release);
    fs::rename(m_TemplateFilePath, m_SaveFilePath, ec);
    if (ec) {
        engine::Log::Error(m_TemplateFilePath + " move failed: " + ec.message());
        return false;
    }
    // m_MD5Str is a plain string, so it must be complete before the release store below; md5()
    // reads it only after seeing that flag.
    m_MD5Str = md5;
    md5Ready_.store(true, std::memory_order_release);
    return true;
}

// May be called repeatedly: later calls find no stream and only set the flag again.
void HttpWebRequestDownloader::CloseFile() {
    std::lock_guard lock(fileMutex_);
    if (m_FileStream) {
        std::fclose(m_FileStream);
        m_FileStream = nullptr;
    }
    m_DisposeFile.store(true, std::memory_order_release);
}

// Gives 0 while either length is unknown or zero, then the plain ratio: 250 of 1000 bytes is 0.25.
// Anything above 1 is logged and capped.
float HttpWebRequestDownloader::progress() const {
    int64_t total = m_TotalFileLength.load(std::memory_order_acquire);
    int64_t done = m_DownloadFileLength.load(std::memory_order_acquire);
    if (total <= 0 || done <= 0) return 0.0f;
    float ratio = static_cast<float>(double(done) / double(total));
    if (ratio > 1.0f) {
        engine::Log::Error("下载的长度比总长度还要大" + m_DownloadUrl + "m_DownloadFileLength=" + std::to_string(done) +
                           ",m_TotalFileLength=" + std::to_string(total));
        return 1.0f;
    }
    return ratio;
}

std::string HttpWebRequestDownloader::md5() const {
    return md5Ready_.load(std::memory_order_acquire) ? m_MD5Str : std::string();
}

void HttpWebRequestDownloader::Stop() {
    // The exchange lets only the first caller continue. A running transfer sees the flag at its
    // next callback.
    if (m_Stop.exchange(true)) return;
    if (m_IsDone.load()) MultiThreadDownloadMgr::Remove(downloadFileName_);
    m_IsDone.store(false, std::memory_order_release);
}

void HttpWebRequestDownloader::Dispose() {
    // Either the caller or the finishing worker may get here first; the exchange leaves the
    // closing to that one.
    if (m_Dispose.exchange(true)) return;
    // A running transfer notices the flag and ends; the temp file closes once.
    CloseFile();
}

// The file flag alone is enough: CompleteCachedFile closes the stream without ever setting
// m_Dispose.
bool HttpWebRequestDownloader::IsDispose() const {
    return m_DisposeFile.load(std::memory_order_acquire) || m_Dispose.load(std::memory_order_acquire);
}
