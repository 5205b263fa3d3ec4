#pragma once
// A real sshd on 127.0.0.1 for SFTP tests and benchmarks. It needs root and
// mount namespaces: inside a private mount namespace a bind-mounted copy of
// the shadow file gives root a test password (the real file is untouched).
// Password and key logins both work; every session is forced into
// internal-sftp, starting in the fixture's `root()` folder. Stopped by its PID.
#include <sys/types.h>

#include <string>

namespace krel::test {

class SshdServer {
public:
    SshdServer() = default;
    ~SshdServer();
    SshdServer(const SshdServer&) = delete;
    SshdServer& operator=(const SshdServer&) = delete;

    // Empty when the privileges are there, else what is missing.
    static std::string MissingPrivilege();

    // Starts the daemon in a new folder; false with `error()` set on failure.
    bool Start(const std::string& password);
    void Stop();

    const std::string& error() const { return error_; }
    int port() const { return port_; }
    const std::string& user() const { return user_; }
    // The folder the SFTP sessions start in.
    const std::string& root() const { return root_; }
    const std::string& folder() const { return folder_; }
    // The host key's "SHA256:<base64>" fingerprint.
    const std::string& fingerprint() const { return fingerprint_; }
    // The client key whose public half is in the authorized-keys file.
    std::string clientKeyFile() const { return folder_ + "/client_key"; }
    std::string logFile() const { return folder_ + "/sshd.log"; }

private:
    bool Fail(const std::string& what);

    std::string error_;
    std::string folder_;
    std::string root_;
    std::string fingerprint_;
    std::string user_ = "root";
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace krel::test
