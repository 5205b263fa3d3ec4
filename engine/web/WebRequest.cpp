/*
 * Fetches http(s) addresses through libcurl, and local files through stdio, into a request's body.
 * Send() queues the request for a single I/O thread that drives its transfers on one multi handle,
 * while SendBlocking() does the same work on the caller's thread. Both ways share Prepare and
 * Complete for http(s) and RunFile for the rest, and all of them end in Finish, which publishes
 * the outcome through the done flag. Headers, timeout and size limit must be set before the start,
 * since the I/O thread reads them without a lock.
 */
#include "engine/web/WebRequest.h"

#include <algorithm>
#include <cmath>

#include <curl/curl.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct CaState {
    std::mutex mutex;
    std::vector<std::string> files;
    std::string blob;  // system bundle + extra files, built on demand
    bool blobReady = false;
};
// Allocated once and never destroyed, so the detached I/O thread can still use it while the
// process exits.
CaState& Ca() {
    static CaState* s = new CaState();
    return *s;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The CA blob to use, or empty to use curl's defaults.
std::string CaBlob() {
    auto& ca = Ca();
    std::lock_guard lock(ca.mutex);
    // An empty result makes Prepare leave curl's own certificate defaults in place.
    if (ca.files.empty()) return {};
    if (!ca.blobReady) {
        std::string all;
        // The first bundle that can be read is taken and the other is not added to it.
        for (const char* sys : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"}) {
            std::string content;
            if (ReadWholeFile(sys, content)) {
                all += content;
                // Keeps a file without a final newline from running its last PEM line into the
                // first line of the next file.
                all += '\n';
                break;
            }
        }
        for (auto& f : ca.files) {
            std::string content;
            if (ReadWholeFile(f, content)) {
                all += content;
                all += '\n';
            } else {
                // The file is left out and the rest still counts as ready, so the error is logged
                // once for each rebuild, not for each request.
                Log::Error("[WebRequest] cannot read CA file: " + f);
            }
        }
        ca.blob = std::move(all);
        ca.blobReady = true;
    }
    // Returned as a copy made under the lock, so a later SetExtraCaFiles cannot change the bytes a
    // running transfer uses.
    return ca.blob;
}

std::string HttpStatusText(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 416: return "Requested Range Not Satisfiable";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "Error";
    }
}

std::string CurlErrorText(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
        case CURLE_COULDNT_RESOLVE_HOST: return "Cannot resolve destination host";
        case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR: return "Unable to complete SSL connection";
        case CURLE_ABORTED_BY_CALLBACK: return "Request aborted";
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE: return "Receiving data failed";
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return "Malformed URL";
        default: return std::string("Unknown Error: ") + curl_easy_strerror(code);
    }
}

bool IsHttpUrl(const std::string& url) {
    // Eight characters hold the longer of the two schemes, so only the start of the address is
    // lowered and capitals in the scheme are accepted.
    auto lower = url.substr(0, 8);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

bool IsHttpsUrl(const std::string& url) {
    auto lower = url.substr(0, 8);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "https://";
}

}  // namespace

struct WebRequest::Impl {
    // Everything a transfer needs; lives until curl is done with it.
    struct Transfer {
        // Holds the request alive until the transfer ends, even if its owner has let go of it.
        std::shared_ptr<WebRequest> request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string caBlob;
        bool tooLarge = false;
        bool httpsOnly = false;
    };

    // Appends one chunk to the body. Returning fewer bytes than were offered makes curl fail the
    // transfer, and the flag lets Complete tell this case from a broken connection. With a limit
    // of 100 and 90 bytes held, a chunk of 20 is refused whole, while a chunk of 10 still fits.
    static size_t OnWrite(char* ptr, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * n;
        auto& body = t->request->body_;
        if (body.size() + bytes > t->request->maxBodyBytes_) {
            t->tooLarge = true;
            return 0;
        }
        body.insert(body.end(), ptr, ptr + bytes);
        t->request->received_.store(body.size(), std::memory_order_release);
        return bytes;
    }

    // Serves two purposes: it records the announced length, which curl gives as 0 while it is
    // unknown, and it carries out Abort(). A non-zero return ends the transfer with
    // CURLE_ABORTED_BY_CALLBACK, which CurlErrorText turns into "Request aborted".
    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        if (dltotal > 0) t->request->expected_.store(static_cast<uint64_t>(dltotal), std::memory_order_release);
        return t->request->abort_.load(std::memory_order_acquire) ? 1 : 0;
    }

    // Builds a transfer that the caller owns until it passes it to Complete, which frees it. The
    // handle stores the transfer's address for its callbacks, so the transfer must stay where it
    // is and outlive the handle.
    static Transfer* Prepare(const std::shared_ptr<WebRequest>& req) {
        EnsureCurl();
        auto* t = new Transfer();
        t->request = req;
        t->easy = curl_easy_init();
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, req->url_.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // What was asked over https is never fetched in the clear.
        t->httpsOnly = IsHttpsUrl(req->url_);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t->httpsOnly ? "https" : "http,https");
        // Transfers run on threads, where curl must not use signals for its timeouts.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, t);
        // Curl calls the progress callback only with this switched off; without it Abort() would
        // go unnoticed.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_PRIVATE, t);
        if (req->timeoutSeconds_ > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, long(req->timeoutSeconds_));
        t->caBlob = CaBlob();
        if (!t->caBlob.empty()) {
            // NOCOPY makes curl read the transfer's own string, which is why the blob is a member
            // and not a local.
            curl_blob blob{t->caBlob.data(), t->caBlob.size(), CURL_BLOB_NOCOPY};
            curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
        }
        for (auto& [name, value] : req->headers_) {
            std::string line = name + ": " + value;
            // The list copies the line, so the temporary may go; the list itself must last as long
            // as the transfer.
            t->headers = curl_slist_append(t->headers, line.c_str());
        }
        if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        return t;
    }

    // Turns curl's result into the request's result, then frees the transfer. The size flag is
    // tested first because curl reports that case as a mere write error. Failed transfers drop
    // their partial body, but an answer of 400 or above keeps it, so the caller can read the
    // server's error page. The body is settled before Finish, since the owner may read it from
    // then on.
    static void Complete(Transfer* t, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        auto& req = *t->request;
        if (t->tooLarge) {
            req.body_.clear();
            req.Finish(WebRequestResult::DataProcessingError, status, "Response too large");
        } else if (code == CURLE_UNSUPPORTED_PROTOCOL && t->httpsOnly) {
            req.body_.clear();
            req.Finish(WebRequestResult::ConnectionError, status, "Redirect from https to http refused");
        } else if (code != CURLE_OK) {
            req.body_.clear();
            req.Finish(WebRequestResult::ConnectionError, status, CurlErrorText(code));
        } else if (status >= 400) {
            req.Finish(WebRequestResult::ProtocolError, status,
                       "HTTP/1.1 " + std::to_string(status) + " " + HttpStatusText(status));
        } else {
            req.Finish(WebRequestResult::Success, status, {});
        }
        curl_slist_free_all(t->headers);
        curl_easy_cleanup(t->easy);
        // Drops the transfer's hold on the request and may destroy it, so the request must not be
        // touched after this.
        delete t;
    }

    // The I/O thread: one multi handle for every asynchronous transfer.
    class Thread {
    public:
        static Thread& Instance() {
            static Thread* thread = new Thread();  // never joined: transfers may run at exit
            return *thread;
        }
        void Add(const std::shared_ptr<WebRequest>& req) {
            {
                std::lock_guard lock(mutex_);
                pending_.push_back(req);
            }
            // The wake-up is remembered if the thread is not polling yet, so a request added just
            // before the poll does not wait for its time limit.
            curl_multi_wakeup(multi_);
        }
        void Wake() { curl_multi_wakeup(multi_); }

    private:
        Thread() {
            EnsureCurl();
            // Must exist before the thread starts, as Run() uses it at once.
            multi_ = curl_multi_init();
            thread_ = std::thread([this] { Run(); });
            thread_.detach();
        }
        // The thread's endless loop: start what is queued, let curl move data, complete what has
        // ended, then sleep until there is traffic, a wake-up or the time limit. Only this thread
        // touches the active map, so the map needs no lock.
        void Run() {
            for (;;) {
                std::deque<std::shared_ptr<WebRequest>> batch;
                {
                    std::lock_guard lock(mutex_);
                    // Taking the whole queue at once keeps the lock short; file reads and curl
                    // set-up happen outside it and do not hold up Add().
                    batch.swap(pending_);
                }
                for (auto& req : batch) {
                    if (!IsHttpUrl(req->url_)) {
                        req->RunFile();
                        continue;
                    }
                    Transfer* t = Prepare(req);
                    active_[t->easy] = t;
                    curl_multi_add_handle(multi_, t->easy);
                }
                int running = 0;
                curl_multi_perform(multi_, &running);
                CURLMsg* msg;
                int left = 0;
                while ((msg = curl_multi_info_read(multi_, &left))) {
                    if (msg->msg != CURLMSG_DONE) continue;
                    CURL* e = msg->easy_handle;
                    // Copied out before the handle is removed, because removing it makes the
                    // message invalid.
                    CURLcode code = msg->data.result;
                    curl_multi_remove_handle(multi_, e);
                    auto it = active_.find(e);
                    if (it != active_.end()) {
                        Transfer* t = it->second;
                        // Erased first, since Complete frees both the transfer and the handle that
                        // is its key.
                        active_.erase(it);
                        Complete(t, code);
                    }
                }
                // Aborts are noticed by the progress callback, which curl calls at least once a second.
                curl_multi_poll(multi_, nullptr, 0, active_.empty() ? 1000 : 100, nullptr);
            }
        }
        CURLM* multi_ = nullptr;
        std::mutex mutex_;
        std::deque<std::shared_ptr<WebRequest>> pending_;
        std::unordered_map<CURL*, Transfer*> active_;
        std::thread thread_;
    };
};

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, which rules out make_shared; shared ownership is needed because
    // sending calls shared_from_this().
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() = default;

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    // Once started, the I/O thread may be reading the list, so later changes are ignored.
    if (started_) return;
    for (auto& h : headers_) {
        if (h.first == name) {
            h.second = value;
            return;
        }
    }
    headers_.emplace_back(name, value);
}

namespace {
std::atomic<size_t> g_inFlight{0};
}  // namespace

size_t WebRequest::InFlight() { return g_inFlight.load(std::memory_order_acquire); }

void WebRequest::Send() {
    if (started_) return;
    started_ = true;
    counted_ = true;
    // Counted before it is queued: the I/O thread could otherwise finish it and subtract first,
    // taking the unsigned count below zero.
    g_inFlight.fetch_add(1, std::memory_order_acq_rel);
    Impl::Thread::Instance().Add(shared_from_this());
}

void WebRequest::SendBlocking() {
    // A request runs once, by either form; this one is not counted in InFlight().
    if (started_) return;
    started_ = true;
    if (!IsHttpUrl(url_)) {
        RunFile();
        return;
    }
    auto* t = Impl::Prepare(shared_from_this());
    CURLcode code = curl_easy_perform(t->easy);
    Impl::Complete(t, code);
}

void WebRequest::Abort() {
    // The flag stays set, so a file request aborted before its start ends as aborted without
    // opening the file.
    abort_.store(true, std::memory_order_release);
    if (started_ && !isDone()) Impl::Thread::Instance().Wake();
}

namespace {
// Bytes at which an unknown-length body reports one half.
constexpr double kUnknownLengthScale = 64.0 * 1024.0;
const float kBelowOne = std::nextafter(1.0f, 0.0f);
}  // namespace

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    uint64_t expected = expected_.load(std::memory_order_acquire);
    uint64_t received = received_.load(std::memory_order_acquire);
    if (expected == 0) {
        // Length unknown (a chunked body): a value that rises with every byte
        // and stays below 1 until the body ends, so that a caller's stall
        // rule sees a body that is still flowing.
        if (received == 0) return 0.0f;
        // At 64 KiB received this gives 0.5, and at 192 KiB 0.75.
        double p = double(received) / (double(received) + kUnknownLengthScale);
        return std::min(static_cast<float>(p), kBelowOne);
    }
    double p = double(received) / double(expected);
    // All bytes may be in before Finish has run, so a full count reads 0.999 and 1 is left to the
    // done flag.
    return p >= 1.0 ? 0.999f : static_cast<float>(p);
}

std::string WebRequest::text() const {
    const auto& d = data();
    return std::string(d.begin(), d.end());
}

std::vector<uint8_t> WebRequest::TakeData() {
    // Until the request is done the I/O thread may still be appending to the body, so nothing is
    // moved out.
    if (!isDone()) return {};
    return std::move(body_);
}

// Reads a local file in one go, on the I/O thread or the caller's. Success is reported as 200, as
// a web server would, and failures carry the code 0. An abort is looked at once, before the file
// is opened.
void WebRequest::RunFile() {
    if (abort_.load(std::memory_order_acquire)) {
        Finish(WebRequestResult::ConnectionError, 0, "Request aborted");
        return;
    }
    std::string path = FileUrlToPath(url_);
    if (path.empty()) {
        Finish(WebRequestResult::ConnectionError, 0, "Malformed URL");
        return;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        Finish(WebRequestResult::ConnectionError, 0, "Cannot connect to destination host");
        return;
    }
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // The sign is tested before the cast, which would turn ftell's -1 into a huge size.
    if (size < 0 || uint64_t(size) > maxBodyBytes_) {
        std::fclose(f);
        Finish(WebRequestResult::DataProcessingError, 0, size < 0 ? "Receiving data failed" : "Response too large");
        return;
    }
    expected_.store(uint64_t(size), std::memory_order_release);
    body_.resize(size_t(size));
    size_t got = size ? std::fread(body_.data(), 1, body_.size(), f) : 0;
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        // A folder opens but does not read.
        body_.clear();
        Finish(WebRequestResult::ConnectionError, 0, "Cannot connect to destination host");
        return;
    }
    // A file that shrank after it was measured yields fewer bytes, so the unused tail is cut off.
    body_.resize(got);
    received_.store(got, std::memory_order_release);
    Finish(WebRequestResult::Success, 200, {});
}

void WebRequest::Finish(WebRequestResult result, int64_t code, std::string error) {
    result_ = result;
    responseCode_ = code;
    error_ = std::move(error);
    // Must follow the writes above: a thread that sees the flag set also sees them. The in-flight
    // count drops afterwards, so a request no longer counted is already done.
    done_.store(true, std::memory_order_release);
    if (counted_) g_inFlight.fetch_sub(1, std::memory_order_acq_rel);
}

void WebRequest::SetExtraCaFiles(std::vector<std::string> files) {
    auto& ca = Ca();
    std::lock_guard lock(ca.mutex);
    ca.files = std::move(files);
    // The blob is rebuilt when next asked for; transfers already prepared keep their copy.
    ca.blob.clear();
    ca.blobReady = false;
}

std::string WebRequest::CombinedCaBundle() { return CaBlob(); }

std::vector<std::string> WebRequest::ExtraCaFiles() {
    auto& ca = Ca();
    std::lock_guard lock(ca.mutex);
    return ca.files;
}

void EnsureCurl() {
    static std::once_flag once;
    // Callers arriving together wait here until the first has finished the set-up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string FileUrlToPath(const std::string& url) {
    static const std::string kScheme = "file://";
    // The scheme is matched in lower case only, and a plain path is returned without decoding, so
    // a percent sign in it stays.
    if (url.rfind(kScheme, 0) != 0) {
        if (url.find("://") != std::string::npos) return {};
        return url;
    }
    // From here the host name "localhost" is dropped but the slash after it is kept, as the path
    // must begin with it.
    std::string rest = url.substr(kScheme.size());
    // "file://localhost/x" and "file:///x" both name /x.
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Decodes only a percent sign followed by two hex digits, so stoi always has a number to
        // read: "a%20b" becomes "a b", while "100%" and "%zz" stay as they are.
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            out += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

}  // namespace engine
