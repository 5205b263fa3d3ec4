#pragma once
// One SFTP connection with a working directory of its own: SFTP has none, so
// the client starts from the server's real path of "." and resolves relative
// paths against it. Failures throw FTPToolError.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/net/netutil/FTPTool.h"

class FTPToolClient {
public:
    FTPToolClient(std::string host, int port, std::shared_ptr<const NetworkCredential> credential,
                  std::vector<FTPKnownHost> knownHosts);
    ~FTPToolClient();
    FTPToolClient(const FTPToolClient&) = delete;
    FTPToolClient& operator=(const FTPToolClient&) = delete;

    void SetConnectTimeout(int seconds) { timeoutSeconds_ = seconds; }
    void Connect();
    bool IsConnected() const { return sftp_ != nullptr; }
    void Disconnect();

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    const std::string& WorkingDirectory() const { return workingDirectory_; }
    void ChangeDirectory(const std::string& path);
    // Names in a directory, without "." and "..".
    std::vector<std::string> ListDirectory(const std::string& path);
    void CreateDirectory(const std::string& path);
    // Creates or replaces the file.
    void UploadFile(const std::string& path, const uint8_t* data, size_t size);
    std::vector<uint8_t> DownloadFile(const std::string& path);

    std::string Resolve(const std::string& path) const;

private:
    [[noreturn]] void Fail(const std::string& what);
    void CheckHostKey();

    std::string host_;
    int port_;
    std::shared_ptr<const NetworkCredential> credential_;
    std::vector<FTPKnownHost> knownHosts_;
    int timeoutSeconds_ = FTPTool::kBlockingConnectTimeoutSeconds;
    struct ssh_session_struct* session_ = nullptr;
    struct sftp_session_struct* sftp_ = nullptr;
    std::string workingDirectory_;
};
