#include "TestCerts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace krel::test {
namespace fs = std::filesystem;

static void Run(const std::string& cmd) {
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + cmd);
}

TestCerts MakeTestCerts(const std::string& dirText) {
    fs::path dir(dirText);
    fs::create_directories(dir);
    TestCerts c;
    c.caFile = (dir / "ca.pem").string();
    c.certFile = (dir / "server.pem").string();
    c.keyFile = (dir / "server.key").string();
    c.otherCaFile = (dir / "other-ca.pem").string();
    // Test processes run in parallel: one makes the files, the others wait.
    int lockFd = ::open((dir / ".lock").c_str(), O_CREAT | O_RDWR, 0600);
    if (lockFd < 0) throw std::runtime_error("cannot lock " + dirText);
    ::flock(lockFd, LOCK_EX);
    struct Unlock {
        int fd;
        ~Unlock() { ::flock(fd, LOCK_UN); ::close(fd); }
    } unlock{lockFd};
    if (fs::exists(dir / "done")) return c;
    std::string d = dir.string();
    {
        std::ofstream ext(dir / "san.ext");
        ext << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
               "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n";
    }
    Run("openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj /CN=krel-test-ca -keyout " + d + "/ca.key -out " +
        c.caFile);
    Run("openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + c.keyFile + " -out " + d + "/server.csr");
    Run("openssl x509 -req -in " + d + "/server.csr -CA " + c.caFile + " -CAkey " + d +
        "/ca.key -CAcreateserial -days 3650 -extfile " + d + "/san.ext -out " + c.certFile);
    Run("openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj /CN=krel-other-ca -keyout " + d +
        "/other-ca.key -out " + c.otherCaFile);
    std::ofstream(dir / "done") << "1";
    return c;
}

}  // namespace krel::test
