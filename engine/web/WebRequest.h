#pragma once
// The engine's web request facility: GET of http(s), file:// and packaged
// paths into memory.
//
// An asynchronous request runs on the engine's web I/O thread and is polled
// by its owner (typically once per frame): progress, done flag, status, error
// text, body. Completion is published with a release store of the done flag,
// so everything else is visible once isDone() reads true.
//
// The blocking form completes without the frame loop: file paths are read on
// the calling thread and http(s) runs a blocking transfer there; neither waits
// on the main-thread queue, so it is safe inside a frame callback.
//
// TLS certificates and host names are always verified. SetExtraCaFiles adds
// CA certificates (tests use a private CA) to the system ones. Redirects are
// followed, except from https to http.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);

    const std::string& url() const { return url_; }
    void SetRequestHeader(const std::string& name, const std::string& value);
    // Seconds the whole request may take; 0 means no limit.
    void SetTimeout(int seconds) { timeoutSeconds_ = seconds; }

    // Starts the request on the web I/O thread. Once only.
    void Send();
    // Runs the request to its end on the calling thread.
    void SendBlocking();
    // Stops a running request; it ends with the error "Request aborted".
    void Abort();

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // 0 to 1; 1 once the body is complete. While the length is unknown it
    // rises with the bytes received, below 1 until the body ends.
    float downloadProgress() const;
    uint64_t downloadedBytes() const { return received_.load(std::memory_order_acquire); }
    // Valid once done.
    WebRequestResult result() const { return isDone() ? result_ : WebRequestResult::InProgress; }
    int64_t responseCode() const { return isDone() ? responseCode_ : 0; }
    // Empty on success; the failure text for a failed connection or an error status.
    const std::string& error() const { return isDone() ? error_ : empty_; }
    const std::vector<uint8_t>& data() const { return isDone() ? body_ : emptyBody_; }
    std::string text() const;
    // The body, moved out (the request keeps an empty one).
    std::vector<uint8_t> TakeData();

    // Asynchronous requests sent and not yet done, over the whole process:
    // frame loops on a virtual clock hold time still while real I/O is out.
    static size_t InFlight();

    static void SetExtraCaFiles(std::vector<std::string> files);
    static std::vector<std::string> ExtraCaFiles();
    // The system CA certificates followed by the extra ones (PEM), or empty
    // when there are no extra ones (the system store is then used as it is).
    // Other HTTP clients of the engine verify against the same set.
    static std::string CombinedCaBundle();
    // Largest body kept in memory; larger answers fail with "Response too large".
    static constexpr uint64_t kMaxBodyBytes = uint64_t(2) << 30;
    // A smaller bound for this request (before Send): the transfer stops as soon as the body passes it.
    void SetMaxBodyBytes(uint64_t bytes) { maxBodyBytes_ = bytes == 0 || bytes > kMaxBodyBytes ? kMaxBodyBytes : bytes; }
    uint64_t maxBodyBytes() const { return maxBodyBytes_; }

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    // Used by the I/O thread.
    struct Impl;

private:
    explicit WebRequest(std::string url) : url_(std::move(url)) {}
    friend struct Impl;
    void RunFile();
    void Finish(WebRequestResult result, int64_t code, std::string error);

    std::string url_;
    std::vector<std::pair<std::string, std::string>> headers_;
    int timeoutSeconds_ = 0;
    uint64_t maxBodyBytes_ = kMaxBodyBytes;
    bool started_ = false;
    bool counted_ = false;  // an asynchronous send, counted in InFlight() until done

    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    std::atomic<uint64_t> received_{0};
    std::atomic<uint64_t> expected_{0};
    WebRequestResult result_ = WebRequestResult::InProgress;
    int64_t responseCode_ = 0;
    std::string error_;
    std::vector<uint8_t> body_;
    static inline const std::string empty_{};
    static inline const std::vector<uint8_t> emptyBody_{};
};

// Initialises libcurl once for the process; every HTTP client of the engine calls it first.
void EnsureCurl();

// "file:///a/b%20c" -> "/a/b c"; a plain path is returned as it is; anything
// else (http, https, ...) gives an empty text.
std::string FileUrlToPath(const std::string& url);

}  // namespace engine
