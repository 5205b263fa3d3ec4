/*
 * Wraps one libssh session and the SFTP channel on it in blocking calls that move whole files
 * between memory and the server. Connect builds everything in a fixed order: options, SSH
 * handshake, host key check, password login, SFTP start, working directory. Each remote operation
 * first requires an open channel, then makes its path absolute through Resolve. Library errors go
 * through Fail, which reads the error text from the current handles and throws.
 */
#include "client/net/netutil/FTPToolClient.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// The size of one SFTP write or read request.
constexpr size_t kChunkBytes = 64 * 1024;

const char* SftpErrorText(int code) {
    switch (code) {
        case SSH_FX_OK: return "ok";
        case SSH_FX_EOF: return "end of file";
        case SSH_FX_NO_SUCH_FILE: return "no such file";
        case SSH_FX_PERMISSION_DENIED: return "permission denied";
        case SSH_FX_FAILURE: return "failure";
        case SSH_FX_BAD_MESSAGE: return "bad message";
        case SSH_FX_NO_CONNECTION: return "no connection";
        case SSH_FX_CONNECTION_LOST: return "connection lost";
        case SSH_FX_OP_UNSUPPORTED: return "operation unsupported";
        case SSH_FX_INVALID_HANDLE: return "invalid handle";
        case SSH_FX_NO_SUCH_PATH: return "no such path";
        case SSH_FX_FILE_ALREADY_EXISTS: return "file already exists";
        case SSH_FX_WRITE_PROTECT: return "write protected";
        case SSH_FX_NO_MEDIA: return "no media";
        default: return "unknown error";
    }
}

// "SHA256:abc=" and "abc" name the same fingerprint.
std::string NormalFingerprint(std::string fp) {
    // A search from position 0 backwards can match only at the front, so the 7 characters go just
    // when the prefix is there.
    if (fp.rfind("SHA256:", 0) == 0) fp.erase(0, 7);
    while (!fp.empty() && fp.back() == '=') fp.pop_back();
    return fp;
}

}  // namespace

// A null credential becomes an empty one, so Connect can read UserName and Password without a
// check.
FTPToolClient::FTPToolClient(std::string host, int port, std::shared_ptr<const NetworkCredential> credential,
                             std::vector<FTPKnownHost> knownHosts)
    : host_(std::move(host)),
      port_(port),
      credential_(credential ? std::move(credential) : std::make_shared<NetworkCredential>()),
      knownHosts_(std::move(knownHosts)) {}

FTPToolClient::~FTPToolClient() { Disconnect(); }

// Once an SFTP channel exists its status code gives the reason; before that, the session's own
// text does. Handles are left as they are. Since this never returns, callers may use a pointer
// right after testing it for null.
void FTPToolClient::Fail(const std::string& what) {
    std::string text = what;
    if (sftp_) {
        text += ": ";
        text += SftpErrorText(sftp_get_error(sftp_));
    } else if (session_) {
        const char* e = ssh_get_error(session_);
        if (e && *e) {
            text += ": ";
            text += e;
        }
    }
    throw FTPToolError(text);
}

void FTPToolClient::Connect() {
    // Drops any earlier session first, as the pointers below are overwritten and the old handles
    // would leak.
    Disconnect();
    session_ = ssh_new();
    if (!session_) throw FTPToolError("cannot create an SSH session");
    // ssh_options_set takes untyped pointers, so each variable must have exactly the type its
    // option expects: unsigned int for the port, long for the timeout.
    unsigned int port = unsigned(port_);
    long timeout = timeoutSeconds_;
    int nodelay = 1;
    bool processConfig = false;
    // Small writes stall on loopback under Nagle's algorithm; the user's
    // ssh configuration files play no part in this tool.
    if (ssh_options_set(session_, SSH_OPTIONS_HOST, host_.c_str()) != SSH_OK ||
        ssh_options_set(session_, SSH_OPTIONS_PORT, &port) != SSH_OK ||
        ssh_options_set(session_, SSH_OPTIONS_USER, credential_->UserName.c_str()) != SSH_OK ||
        ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeout) != SSH_OK ||
        ssh_options_set(session_, SSH_OPTIONS_NODELAY, &nodelay) != SSH_OK ||
        ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &processConfig) != SSH_OK) {
        Fail("bad connection options");
    }
    if (ssh_connect(session_) != SSH_OK) Fail("cannot connect to " + host_ + ":" + std::to_string(port_));
    // Must come before authentication, or the password would go to a server whose identity has not
    // been checked.
    CheckHostKey();
    if (ssh_userauth_password(session_, nullptr, credential_->Password.c_str()) != SSH_AUTH_SUCCESS)
        Fail("authentication failed for user " + credential_->UserName);
    sftp_ = sftp_new(session_);
    if (!sftp_) Fail("cannot open the SFTP channel");
    if (sftp_init(sftp_) != SSH_OK) Fail("cannot start SFTP");
    char* wd = sftp_canonicalize_path(sftp_, ".");
    if (!wd) Fail("cannot find the working directory");
    workingDirectory_ = wd;
    // libssh allocated the path; workingDirectory_ holds its own copy by now.
    ssh_string_free_char(wd);
}

// Returns only when the served key matches; otherwise it throws. The first entry with this host
// and port decides alone, so a second entry for the same pair is not consulted.
void FTPToolClient::CheckHostKey() {
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session_, &key) != SSH_OK) Fail("no server key");
    unsigned char* hash = nullptr;
    size_t len = 0;
    int rc = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &len);
    // Freed before rc is tested, so the failure path releases the key too.
    ssh_key_free(key);
    if (rc != 0) Fail("cannot hash the server key");
    char* fp = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, len);
    ssh_clean_pubkey_hash(&hash);
    std::string served = fp ? NormalFingerprint(fp) : std::string();
    ssh_string_free_char(fp);
    for (const auto& k : knownHosts_) {
        if (k.host == host_ && k.port == port_) {
            // The empty test keeps a missing fingerprint from matching an entry whose own
            // fingerprint is empty.
            if (!served.empty() && NormalFingerprint(k.sha256) == served) return;
            break;
        }
    }
    throw FTPToolError("host key not trusted");
}

// The channel runs over the session, so it is freed first. Nulling both pointers makes a repeated
// call do nothing and turns IsConnected false.
void FTPToolClient::Disconnect() {
    if (sftp_) {
        sftp_free(sftp_);
        sftp_ = nullptr;
    }
    if (session_) {
        if (ssh_is_connected(session_)) ssh_disconnect(session_);
        ssh_free(session_);
        session_ = nullptr;
    }
}

// With "/home/u" as working directory, "a.txt" gives "/home/u/a.txt"; with "/" it gives "/a.txt",
// not "//a.txt". Absolute paths pass unchanged, and ".." is left for the server to interpret.
std::string FTPToolClient::Resolve(const std::string& path) const {
    if (!path.empty() && path.front() == '/') return path;
    if (workingDirectory_.empty() || workingDirectory_ == "/") return "/" + path;
    return workingDirectory_ + "/" + path;
}

void FTPToolClient::ChangeDirectory(const std::string& path) {
    if (!IsConnected()) throw FTPToolError("not connected");
    std::string full = Resolve(path);
    sftp_attributes a = sftp_stat(sftp_, full.c_str());
    if (!a) Fail("cannot change into " + full);
    bool dir = a->type == SSH_FILEXFER_TYPE_DIRECTORY;
    sftp_attributes_free(a);
    if (!dir) throw FTPToolError("not a directory: " + full);
    // Assigned only after both tests pass, so a failed change keeps the previous directory.
    workingDirectory_ = full;
}

std::vector<std::string> FTPToolClient::ListDirectory(const std::string& path) {
    if (!IsConnected()) throw FTPToolError("not connected");
    std::string full = Resolve(path);
    sftp_dir dir = sftp_opendir(sftp_, full.c_str());
    if (!dir) Fail("cannot list " + full);
    std::vector<std::string> names;
    while (sftp_attributes a = sftp_readdir(sftp_, dir)) {
        std::string name = a->name ? a->name : "";
        sftp_attributes_free(a);
        if (name != "." && name != ".." && !name.empty()) names.push_back(std::move(name));
    }
    // sftp_readdir returns null both at the end and on an error; only this flag tells them apart,
    // and it must be read before closing frees the handle.
    bool eof = sftp_dir_eof(dir);
    sftp_closedir(dir);
    if (!eof) Fail("cannot list " + full);
    return names;
}

void FTPToolClient::CreateDirectory(const std::string& path) {
    if (!IsConnected()) throw FTPToolError("not connected");
    std::string full = Resolve(path);
    if (sftp_mkdir(sftp_, full.c_str(), 0755) != SSH_OK) Fail("cannot create the directory " + full);
}

void FTPToolClient::UploadFile(const std::string& path, const uint8_t* data, size_t size) {
    if (!IsConnected()) throw FTPToolError("not connected");
    std::string full = Resolve(path);
    // An existing file is emptied as soon as the open succeeds. With size 0 the loop is skipped,
    // data is never read and an empty file remains.
    sftp_file f = sftp_open(sftp_, full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!f) Fail("cannot create " + full);
    size_t done = 0;
    while (done < size) {
        size_t n = std::min(kChunkBytes, size - done);
        // The server may take less than asked, so progress follows w, not n. If each request is
        // taken whole, 150000 bytes go as 65536, 65536 and 18928.
        ssize_t w = sftp_write(f, data + done, n);
        if (w <= 0) {
            sftp_close(f);
            Fail("cannot write " + full);
        }
        done += size_t(w);
    }
    if (sftp_close(f) != SSH_OK) Fail("cannot close " + full);
}

std::vector<uint8_t> FTPToolClient::DownloadFile(const std::string& path) {
    if (!IsConnected()) throw FTPToolError("not connected");
    std::string full = Resolve(path);
    sftp_file f = sftp_open(sftp_, full.c_str(), O_RDONLY, 0);
    if (!f) Fail("cannot open " + full);
    std::vector<uint8_t> buffer;
    size_t length = 0;
    for (;;) {
        // Keeps room for a full chunk past length while doubling to limit copying: the size goes
        // 65536, 131072, 262144, so the fourth chunk needs no growth.
        if (buffer.size() < length + kChunkBytes) buffer.resize(std::max(buffer.size() * 2, length + kChunkBytes));
        ssize_t r = sftp_read(f, buffer.data() + length, kChunkBytes);
        if (r < 0) {
            sftp_close(f);
            Fail("cannot read " + full);
        }
        if (r == 0) break;
        length += size_t(r);
    }
    sftp_close(f);
    // Cuts off the spare room, leaving just the bytes read.
    buffer.resize(length);
    return buffer;
}
