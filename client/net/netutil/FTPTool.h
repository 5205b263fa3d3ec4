#pragma once
// A developer's file mover for the scripts: puts text or bytes on an SFTP
// server and fetches files back, and fetches a URL with the same credential.
//
// The credential and the trusted host keys come from "ftp_settings.json" in
// the packaged folder, each member replaceable by a run setting
// ("app:ftp_user", "app:ftp_password", "app:ftp_port", "app:ftp_known_hosts"
// as the file's JSON array). Every connection checks the server's host key against them;
// nothing is trusted on first use. The password is never logged nor put in an
// error text.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/net/netutil/IAsyncResult.h"

// The user name and password of every connection.
class NetworkCredential {
public:
    NetworkCredential() = default;
    NetworkCredential(std::string user, std::string password)
        : UserName(std::move(user)), Password(std::move(password)) {}
    std::string UserName;
    std::string Password;
};

// One trusted server key: the SHA-256 fingerprint ("SHA256:<base64>", the
// prefix and padding optional) of the key served at host:port.
struct FTPKnownHost {
    std::string host;
    int port = 22;
    std::string sha256;
};

class FTPToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FTPToolClient;

// The completion state an asynchronous upload hands to `_UploadEnd`.
class FTPToolUploadResult : public KrelGame::Network::IAsyncResult {
public:
    bool IsCompleted() const override { return completed; }
    bool CompletedSynchronously() const override { return completedSynchronously; }

    bool completed = false;
    bool completedSynchronously = false;
    std::unique_ptr<FTPToolClient> client;  // the state: the upload's client
    std::string host;
    std::string path;
    std::exception_ptr failure;  // the upload's own failure, surfaced at the end
};

class FTPTool {
public:
    FTPTool() = default;

    static constexpr const char* kSettingsFileName = "ftp_settings.json";
    static constexpr int kDefaultPort = 22;
    static constexpr int kAsyncConnectTimeoutSeconds = 4;
    static constexpr int kBlockingConnectTimeoutSeconds = 10;
    static inline const std::array<char, 1> separator{'/'};

    static std::shared_ptr<NetworkCredential> Credentials();
    static void SetCredentials(std::shared_ptr<NetworkCredential> credential);
    // A new credential only when either value differs from the current one.
    static void SetUsrPwd(const std::string& user, const std::string& pwd);

    static void Upload(const std::string& host, const std::string& path, const std::vector<uint8_t>& bytes,
                       bool autoCreateDir);
    static void Upload(const std::string& host, const std::string& path, int port, const std::vector<uint8_t>& bytes,
                       bool autoCreateDir);
    static void UploadStrSync(const std::string& host, const std::string& path, int port, const std::string& content,
                              bool autoCreateDir);
    static void UploadAsync(const std::string& host, const std::string& path, const std::vector<uint8_t>& bytes,
                            bool autoCreateDir);
    static void UploadAsync(const std::string& host, const std::string& path, int port,
                            const std::vector<uint8_t>& bytes, bool autoCreateDir);
    static void UploadStr(const std::string& host, const std::string& path, const std::string& content,
                          bool autoCreateDir);
    static void UploadStr(const std::string& host, const std::string& path, int port, const std::string& content,
                          bool autoCreateDir);
    // The file's bytes, or none after a failure (logged).
    static std::optional<std::vector<uint8_t>> Download(const std::string& host, const std::string& filePath);
    // Fetches the URL and logs its text; credentials go to https URLs only.
    static void Download(const std::string& url);

    static std::unique_ptr<FTPToolClient> _Create(const std::string& host);
    // Creates the missing directories of the path's directory part and moves
    // the client's working directory into the last one.
    static void _MakeDirs(FTPToolClient& ftp, const std::string& filePath);
    static void _UploadEnd(const std::shared_ptr<FTPToolUploadResult>& rst);

    // (Re)reads the settings file and the run settings.
    static void LoadSettings();
    static std::vector<FTPKnownHost> KnownHosts();
    // The port of the overloads that leave it out: the settings' "port"
    // (run setting "app:ftp_port"), else 22.
    static int DefaultPort();
    // Asynchronous uploads whose thread has not ended yet.
    static int RunningUploads() { return running_.load(); }

private:
    static std::unique_ptr<FTPToolClient> MakeClient(const std::string& host, int port);
    static void CheckHost(const std::string& host, int port);
    static inline std::atomic<int> running_{0};
};
