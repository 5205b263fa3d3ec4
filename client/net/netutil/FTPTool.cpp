#include "client/net/netutil/FTPTool.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "client/net/netutil/FTPToolClient.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/RunSettings.h"
#include "engine/web/WebRequest.h"

namespace {

constexpr const char* kDefaultUser = "qx_ftp";

struct Settings {
    std::mutex mutex;
    bool loaded = false;
    std::shared_ptr<NetworkCredential> credential;
    std::vector<FTPKnownHost> knownHosts;
    int defaultPort = FTPTool::kDefaultPort;
};

Settings& State() {
    static Settings s;
    return s;
}

std::vector<FTPKnownHost> ParseKnownHosts(const nlohmann::json& list) {
    std::vector<FTPKnownHost> hosts;
    if (!list.is_array()) throw std::invalid_argument("\"knownHosts\" is not an array");
    for (const auto& e : list) {
        if (!e.is_object() || !e.contains("host") || !e["host"].is_string() || !e.contains("sha256") ||
            !e["sha256"].is_string())
            throw std::invalid_argument("a \"knownHosts\" entry needs \"host\" and \"sha256\" texts");
        FTPKnownHost h;
        h.host = e["host"].get<std::string>();
        h.sha256 = e["sha256"].get<std::string>();
        if (e.contains("port")) {
            if (!e["port"].is_number_integer()) throw std::invalid_argument("a \"knownHosts\" port is not a number");
            h.port = e["port"].get<int>();
        }
        hosts.push_back(std::move(h));
    }
    return hosts;
}

// Parse errors are reported by position only: the text near them may be the password.
nlohmann::json ParseQuietly(const std::string& text, const std::string& what) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::invalid_argument(what + " is not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
}

void LoadLocked(Settings& s) {
    std::string user = kDefaultUser;
    std::string password;
    std::vector<FTPKnownHost> hosts;
    int port = FTPTool::kDefaultPort;
    const std::filesystem::path file =
        std::filesystem::path(engine::Application::streamingAssetsPath()) / FTPTool::kSettingsFileName;
    try {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            nlohmann::json j = ParseQuietly(text, FTPTool::kSettingsFileName);
            if (!j.is_object()) throw std::invalid_argument("it is not an object");
            if (j.contains("user") && j["user"].is_string()) user = j["user"].get<std::string>();
            if (j.contains("password") && j["password"].is_string()) password = j["password"].get<std::string>();
            if (j.contains("knownHosts")) hosts = ParseKnownHosts(j["knownHosts"]);
            if (j.contains("port") && j["port"].is_number_integer()) port = j["port"].get<int>();
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[FTPTool]cannot read ") + FTPTool::kSettingsFileName + ": " + e.what());
    }
    if (auto v = engine::RunSettings::Get("ftp_user")) user = *v;
    if (auto v = engine::RunSettings::Get("ftp_password")) password = *v;
    if (auto v = engine::RunSettings::Get("ftp_port")) {
        try {
            port = std::stoi(*v);
        } catch (const std::exception&) {
            engine::Log::Error("[FTPTool]the setting ftp_port is not a number");
        }
    }
    if (auto v = engine::RunSettings::Get("ftp_known_hosts")) {
        try {
            hosts = ParseKnownHosts(ParseQuietly(*v, "ftp_known_hosts"));
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[FTPTool]cannot read the setting ftp_known_hosts: ") + e.what());
        }
    }
    s.credential = std::make_shared<NetworkCredential>(std::move(user), std::move(password));
    s.knownHosts = std::move(hosts);
    s.defaultPort = port;
    s.loaded = true;
}

Settings& Loaded() {
    Settings& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.loaded) LoadLocked(s);
    return s;
}

void LogUploadFailure(const std::string& host, const std::string& path, const std::exception_ptr& failure) {
    engine::Log::Error("FTP上传出错，host:" + host + ",path:" + path);
    engine::Log::Exception(failure);
}

std::vector<uint8_t> Utf8Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string Base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    out.resize(size_t(n));
    return out;
}

// "http(s)://host[:port]/..." only; the scheme in lower case.
bool SplitUrl(const std::string& url, std::string& scheme) {
    auto p = url.find("://");
    if (p == std::string::npos) return false;
    scheme = url.substr(0, p);
    for (auto& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    auto rest = url.substr(p + 3);
    auto end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.empty()) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ') return false;
    return true;
}

}  // namespace

std::shared_ptr<NetworkCredential> FTPTool::Credentials() {
    Settings& s = Loaded();
    std::lock_guard lock(s.mutex);
    return s.credential;
}

void FTPTool::SetCredentials(std::shared_ptr<NetworkCredential> credential) {
    Settings& s = Loaded();
    std::lock_guard lock(s.mutex);
    s.credential = credential ? std::move(credential) : std::make_shared<NetworkCredential>();
}

void FTPTool::SetUsrPwd(const std::string& user, const std::string& pwd) {
    Settings& s = Loaded();
    std::lock_guard lock(s.mutex);
    if (s.credential->UserName != user || s.credential->Password != pwd)
        s.credential = std::make_shared<NetworkCredential>(user, pwd);
}

std::vector<FTPKnownHost> FTPTool::KnownHosts() {
    Settings& s = Loaded();
    std::lock_guard lock(s.mutex);
    return s.knownHosts;
}

int FTPTool::DefaultPort() {
    Settings& s = Loaded();
    std::lock_guard lock(s.mutex);
    return s.defaultPort;
}

void FTPTool::LoadSettings() {
    Settings& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
}

void FTPTool::CheckHost(const std::string& host, int port) {
    if (host.empty()) throw std::invalid_argument("FTPTool: the host is empty");
    if (port <= 0 || port > 65535) throw std::invalid_argument("FTPTool: the port is out of range");
}

std::unique_ptr<FTPToolClient> FTPTool::MakeClient(const std::string& host, int port) {
    CheckHost(host, port);
    // The credential object is shared and never changed in place: a later
    // SetUsrPwd replaces it, so this client keeps the one of this moment.
    return std::make_unique<FTPToolClient>(host, port, Credentials(), KnownHosts());
}

std::unique_ptr<FTPToolClient> FTPTool::_Create(const std::string& host) { return MakeClient(host, DefaultPort()); }

void FTPTool::_MakeDirs(FTPToolClient& ftp, const std::string& filePath) {
    if (!ftp.IsConnected()) return;
    auto slash = filePath.find_last_of('/');
    if (slash == std::string::npos) return;  // no directory part: the working directory
    const std::string dirPart = filePath.substr(0, slash);
    if (!filePath.empty() && filePath.front() == '/') ftp.ChangeDirectory("/");
    size_t start = 0;
    while (start <= dirPart.size()) {
        size_t end = dirPart.find('/', start);
        if (end == std::string::npos) end = dirPart.size();
        std::string part = dirPart.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            auto names = ftp.ListDirectory(ftp.WorkingDirectory());
            if (std::find(names.begin(), names.end(), part) == names.end()) ftp.CreateDirectory(part);
        }
        ftp.ChangeDirectory(part);
    }
}

void FTPTool::Upload(const std::string& host, const std::string& path, const std::vector<uint8_t>& bytes,
                     bool autoCreateDir) {
    Upload(host, path, DefaultPort(), bytes, autoCreateDir);
}

void FTPTool::Upload(const std::string& host, const std::string& path, int port, const std::vector<uint8_t>& bytes,
                     bool autoCreateDir) {
    auto ftp = MakeClient(host, port);
    try {
        ftp->Connect();
        if (autoCreateDir) {
            const std::string wd = ftp->WorkingDirectory();
            _MakeDirs(*ftp, path);
            ftp->ChangeDirectory(wd);
        }
        ftp->UploadFile(path, bytes.data(), bytes.size());
        ftp->Disconnect();
    } catch (...) {
        auto failure = std::current_exception();
        ftp.reset();
        LogUploadFailure(host, path, failure);
    }
}

void FTPTool::UploadStrSync(const std::string& host, const std::string& path, int port, const std::string& content,
                            bool autoCreateDir) {
    Upload(host, path, port, Utf8Bytes(content), autoCreateDir);
}

void FTPTool::UploadAsync(const std::string& host, const std::string& path, const std::vector<uint8_t>& bytes,
                          bool autoCreateDir) {
    UploadAsync(host, path, DefaultPort(), bytes, autoCreateDir);
}

void FTPTool::UploadAsync(const std::string& host, const std::string& path, int port,
                          const std::vector<uint8_t>& bytes, bool autoCreateDir) {
    auto ftp = MakeClient(host, port);
    ++running_;
    try {
        // The thread owns a copy of the bytes: the caller may reuse its buffer at once.
        std::thread([ftp = std::move(ftp), host, path, bytes, autoCreateDir]() mutable {
            auto rst = std::make_shared<FTPToolUploadResult>();
            rst->host = host;
            rst->path = path;
            try {
                ftp->SetConnectTimeout(kAsyncConnectTimeoutSeconds);
                ftp->Connect();
                if (autoCreateDir) {
                    const std::string wd = ftp->WorkingDirectory();
                    _MakeDirs(*ftp, path);
                    ftp->ChangeDirectory(wd);
                }
            } catch (...) {
                auto failure = std::current_exception();
                ftp.reset();
                LogUploadFailure(host, path, failure);
                --running_;
                return;
            }
            // The library has no asynchronous write: write here, then finish as its callback would.
            try {
                ftp->UploadFile(path, bytes.data(), bytes.size());
            } catch (...) {
                rst->failure = std::current_exception();
            }
            rst->completed = true;
            rst->client = std::move(ftp);
            _UploadEnd(rst);
            --running_;
        }).detach();
    } catch (const std::system_error& e) {
        --running_;
        LogUploadFailure(host, path, std::make_exception_ptr(e));
    }
}

void FTPTool::UploadStr(const std::string& host, const std::string& path, const std::string& content,
                        bool autoCreateDir) {
    UploadAsync(host, path, DefaultPort(), Utf8Bytes(content), autoCreateDir);
}

void FTPTool::UploadStr(const std::string& host, const std::string& path, int port, const std::string& content,
                        bool autoCreateDir) {
    UploadAsync(host, path, port, Utf8Bytes(content), autoCreateDir);
}

void FTPTool::_UploadEnd(const std::shared_ptr<FTPToolUploadResult>& rst) {
    if (!rst) return;
    if (rst->IsCompleted()) {
        if (rst->failure) LogUploadFailure(rst->host, rst->path, rst->failure);
    } else {
        engine::Log::Error(
            engine::Format("FTP异步上传出错，收到回调时不是完成状态：IsCompleted={0}，CompletedSynchronously={1}",
                           rst->IsCompleted(), rst->CompletedSynchronously()));
    }
    if (rst->client) rst->client->Disconnect();
    rst->client.reset();
}

std::optional<std::vector<uint8_t>> FTPTool::Download(const std::string& host, const std::string& filePath) {
    auto ftp = _Create(host);
    try {
        ftp->Connect();
        auto bytes = ftp->DownloadFile(filePath);
        ftp->Disconnect();
        return bytes;
    } catch (...) {
        auto failure = std::current_exception();
        ftp->Disconnect();
        engine::Log::Error(engine::Format("FTP下载文件失败：{0}, {1}", host, filePath));
        engine::Log::Exception(failure);
        return std::nullopt;
    }
}

void FTPTool::Download(const std::string& url) {
    std::string scheme;
    if (!SplitUrl(url, scheme)) throw std::invalid_argument("FTPTool: malformed URL");
    auto request = engine::WebRequest::Get(url);
    if (scheme == "https") {
        auto c = Credentials();
        // The web client drops this header when a redirect leaves the host.
        request->SetRequestHeader("Authorization", "Basic " + Base64(c->UserName + ":" + c->Password));
    } else {
        engine::Log::Warning("[FTPTool]credentials are sent over https only");
    }
    request->SendBlocking();
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Log::Exception(std::runtime_error(request->error()));
        return;
    }
    engine::Log::Info(request->text());
}
