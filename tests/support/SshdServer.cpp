#include "tests/support/SshdServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace krel::test {
namespace {

namespace fs = std::filesystem;

// Runs a program (no shell) and returns its exit code; its standard output
// goes to `out` when given, else nowhere.
int Run(const std::vector<std::string>& argv, std::string* out = nullptr) {
    int pipefd[2] = {-1, -1};
    if (out && ::pipe(pipefd) != 0) return -1;
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(out ? pipefd[1] : null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    if (out) {
        ::close(pipefd[1]);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) out->append(buf, size_t(n));
        ::close(pipefd[0]);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// True once the daemon answers with its banner.
bool Answers(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    bool ok = false;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        timeval tv{2, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4] = {};
        ok = ::recv(s, buf, sizeof buf, MSG_WAITALL) == 4 && std::string(buf, 4) == "SSH-";
    }
    ::close(s);
    return ok;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string SshdServer::MissingPrivilege() {
    if (::geteuid() != 0) return "root (the sshd fixture must run as root)";
    if (Run({"/usr/bin/unshare", "-m", "/bin/true"}) != 0)
        return "mount namespaces (`unshare -m true` fails here)";
    if (!fs::exists("/usr/sbin/sshd")) return "/usr/sbin/sshd (install openssh-server: scripts/setup)";
    return {};
}

SshdServer::~SshdServer() { Stop(); }

bool SshdServer::Fail(const std::string& what) {
    error_ = what;
    std::string log = folder_.empty() ? std::string() : ReadAll(logFile());
    if (!log.empty()) error_ += "\nsshd log:\n" + log;
    Stop();
    return false;
}

bool SshdServer::Start(const std::string& password) {
    Stop();
    error_.clear();
    if (auto missing = MissingPrivilege(); !missing.empty()) return Fail("the sshd fixture needs " + missing);
    char tmpl[] = "/tmp/krel_sshd_XXXXXX";
    if (!::mkdtemp(tmpl)) return Fail("cannot make a temp folder");
    folder_ = tmpl;
    ::chmod(folder_.c_str(), 0755);
    root_ = folder_ + "/root";
    fs::create_directories(root_);

    for (const char* key : {"host_key", "client_key"}) {
        if (Run({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "krel-test", "-f", folder_ + "/" + key}) != 0)
            return Fail(std::string("ssh-keygen failed for ") + key);
    }
    std::string line;
    if (Run({"/usr/bin/ssh-keygen", "-l", "-E", "sha256", "-f", folder_ + "/host_key.pub"}, &line) != 0)
        return Fail("cannot read the host key's fingerprint");
    std::istringstream fields(line);
    std::string bits;
    fields >> bits >> fingerprint_;
    if (fingerprint_.rfind("SHA256:", 0) != 0) return Fail("unexpected fingerprint line: " + line);
    fs::copy_file(folder_ + "/client_key.pub", folder_ + "/authorized_keys", fs::copy_options::overwrite_existing);

    // The shadow copy: root's entry gets the test password.
    std::string hash;
    if (Run({"/usr/bin/openssl", "passwd", "-6", "-salt", "krelsshdtest", password}, &hash) != 0 || hash.empty())
        return Fail("openssl passwd failed");
    while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
    std::istringstream shadow(ReadAll("/etc/shadow"));
    std::string copy;
    bool found = false;
    while (std::getline(shadow, line)) {
        if (line.rfind(user_ + ":", 0) == 0) {
            auto second = line.find(':', user_.size() + 1);
            line = user_ + ":" + hash + (second == std::string::npos ? std::string() : line.substr(second));
            found = true;
        }
        copy += line + "\n";
    }
    if (!found) return Fail("no shadow entry for " + user_);
    const std::string shadowCopy = folder_ + "/shadow";
    {
        std::ofstream out(shadowCopy, std::ios::binary);
        out << copy;
    }
    ::chmod(shadowCopy.c_str(), 0640);

    fs::create_directories("/run/sshd");
    ::chmod("/run/sshd", 0755);
    port_ = FreePort();
    if (port_ == 0) return Fail("no free port");
    const std::string config = folder_ + "/sshd_config";
    {
        std::ofstream out(config);
        out << "ListenAddress 127.0.0.1\n"
            << "Port " << port_ << "\n"
            << "HostKey " << folder_ << "/host_key\n"
            << "PidFile none\n"
            << "UsePAM no\n"
            << "StrictModes no\n"
            << "PasswordAuthentication yes\n"
            << "KbdInteractiveAuthentication no\n"
            << "PubkeyAuthentication yes\n"
            << "PermitRootLogin yes\n"
            << "AuthorizedKeysFile " << folder_ << "/authorized_keys\n"
            << "Subsystem sftp internal-sftp\n"
            << "ForceCommand internal-sftp -d " << root_ << "\n"
            << "LogLevel VERBOSE\n";
    }

    pid_ = ::fork();
    if (pid_ < 0) return Fail("fork failed");
    if (pid_ == 0) {
        int log = ::open(logFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        // unshare and the shell exec in place, so this PID becomes sshd's.
        const char* script = "mount --bind \"$0\" /etc/shadow && exec /usr/sbin/sshd -D -e -f \"$1\"";
        ::execl("/usr/bin/unshare", "unshare", "-m", "--propagation", "private", "/bin/sh", "-c", script,
                shadowCopy.c_str(), config.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return Fail("sshd exited at start");
        }
        if (Answers(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Fail("sshd did not answer within 10 s");
}

void SshdServer::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (!folder_.empty()) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        folder_.clear();
    }
}

}  // namespace krel::test
