// The SFTP tool against a real sshd on 127.0.0.1 (root and mount namespaces
// required: the test fails, naming what is missing, without them), and its URL
// fetch against the HTTP(S) test server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "client/net/netutil/FTPTool.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/RunSettings.h"
#include "engine/web/WebRequest.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TestCerts.h"
#include "tools/httpserver/HttpServer.h"

namespace {

namespace fs = std::filesystem;

const std::string kPassword = "Krel-Test-Pw-7q!";
const std::string kHost = "127.0.0.1";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class FtpToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Instance().Reset();
        packaged = fs::temp_directory_path() / ("krel_ftp_" + std::to_string(::getpid()));
        fs::create_directories(packaged);
        engine::Application::SetStreamingAssetsPath(packaged.string());
        const std::string missing = krel::test::SshdServer::MissingPrivilege();
        ASSERT_EQ(missing, "") << "the SFTP tests need " << missing;
        ASSERT_TRUE(sshd.Start(kPassword)) << sshd.error();
        WriteSettings(sshd.user(), kPassword, sshd.fingerprint(), sshd.port());
    }

    void TearDown() override {
        // Asynchronous uploads own their thread; let them end before the server goes.
        engine::FrameLoop::Instance().StepUntil([] { return FTPTool::RunningUploads() == 0; }, 20);
        engine::FrameLoop::Instance().Reset();
        engine::RunSettings::Clear();
        sshd.Stop();
        std::error_code ec;
        fs::remove_all(packaged, ec);
    }

    void WriteSettings(const std::string& user, const std::string& password, const std::string& sha256, int port) {
        WriteFile(packaged / "ftp_settings.json",
                  "{\"user\": \"" + user + "\", \"password\": \"" + password + "\", \"port\": " +
                      std::to_string(sshd.port()) + ", \"knownHosts\": [{\"host\": \"" + kHost +
                      "\", \"port\": " + std::to_string(port) + ", \"sha256\": \"" + sha256 + "\"}]}");
        FTPTool::LoadSettings();
    }

    fs::path OnServer(const std::string& rel) const { return fs::path(sshd.root()) / rel; }

    bool NoLineHoldsThePassword() {
        for (const auto& m : log->Messages())
            if (m.find(kPassword) != std::string::npos) return false;
        return true;
    }

    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture log;
    krel::test::SshdServer sshd;
    fs::path packaged;
};

TEST_F(FtpToolTest, AsyncOneCharacterUploadCreatesItsDirectory) {
    ASSERT_FALSE(fs::exists(OnServer("logs")));
    FTPTool::UploadStr(kHost, "logs/a.txt", sshd.port(), "x", true);
    // The upload runs on its own thread; frames keep virtual time still meanwhile.
    ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([] { return FTPTool::RunningUploads() == 0; }, 20));
    EXPECT_TRUE(fs::is_directory(OnServer("logs")));
    EXPECT_EQ(ReadFile(OnServer("logs/a.txt")), "x");
    EXPECT_EQ(log->Count(engine::LogType::Error), 0u) << ::testing::PrintToString(log->Messages());
}

TEST_F(FtpToolTest, AsyncUploadCopiesTheBytesAndUsesTheDefaultPort) {
    std::vector<uint8_t> bytes = Bytes("first");
    FTPTool::UploadAsync(kHost, "copy.bin", bytes, false);
    bytes.assign({'c', 'h', 'a', 'n', 'g'});
    ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([] { return FTPTool::RunningUploads() == 0; }, 20));
    EXPECT_EQ(ReadFile(OnServer("copy.bin")), "first");
}

TEST_F(FtpToolTest, BlockingUploadsReplaceFilesAndMakeNestedDirectories) {
    FTPTool::Upload(kHost, "r.txt", sshd.port(), Bytes("a longer first version"), false);
    FTPTool::UploadStrSync(kHost, "r.txt", sshd.port(), "short ü", false);
    EXPECT_EQ(ReadFile(OnServer("r.txt")), "short ü");

    FTPTool::Upload(kHost, "a/b/c.txt", sshd.port(), Bytes("deep"), true);
    EXPECT_TRUE(fs::is_directory(OnServer("a/b")));
    EXPECT_EQ(ReadFile(OnServer("a/b/c.txt")), "deep");
    // Existing directories are entered, not made again; a flat path uploads into the working directory.
    FTPTool::Upload(kHost, "a/b/d.txt", sshd.port(), Bytes("next"), true);
    FTPTool::Upload(kHost, "flat.txt", sshd.port(), Bytes("flat"), true);
    EXPECT_EQ(ReadFile(OnServer("a/b/d.txt")), "next");
    EXPECT_EQ(ReadFile(OnServer("flat.txt")), "flat");
    // An absolute path walks from the server's root.
    FTPTool::Upload(kHost, OnServer("abs/e.txt").string(), sshd.port(), Bytes("abs"), true);
    EXPECT_EQ(ReadFile(OnServer("abs/e.txt")), "abs");

    // Without autoCreateDir a missing directory fails the upload, logged.
    FTPTool::Upload(kHost, "nodir/x.txt", sshd.port(), Bytes("x"), false);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "FTP上传出错，host:127.0.0.1,path:nodir/x.txt"));
    EXPECT_FALSE(fs::exists(OnServer("nodir")));
}

TEST_F(FtpToolTest, DownloadReturnsTheBytesOrNullForAMissingFile) {
    std::string body(300000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = char(i * 131 % 251);
    WriteFile(OnServer("sub/big.bin"), body);
    auto got = FTPTool::Download(kHost, "sub/big.bin");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(std::string(got->begin(), got->end()), body);
    WriteFile(OnServer("empty.txt"), "");
    auto empty = FTPTool::Download(kHost, "empty.txt");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    EXPECT_FALSE(FTPTool::Download(kHost, "missing.txt").has_value());
    EXPECT_TRUE(log->Has(engine::LogType::Error, "FTP下载文件失败：127.0.0.1, missing.txt"));
}

TEST_F(FtpToolTest, UntrustedServersAndWrongPasswordsWriteNothing) {
    struct Case {
        const char* name;
        std::string sha256;
        int keyPort;
        std::string password;
        const char* failure;
    };
    const std::vector<Case> cases = {
        {"wrong fingerprint", "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", sshd.port(), kPassword,
         "host key not trusted"},
        {"unknown host", sshd.fingerprint(), sshd.port() + 1, kPassword, "host key not trusted"},
        {"wrong password", sshd.fingerprint(), sshd.port(), "not-the-password", "authentication failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        WriteSettings(sshd.user(), c.password, c.sha256, c.keyPort);
        FTPTool::Upload(kHost, "t/f.txt", sshd.port(), Bytes("nope"), true);
        FTPTool::UploadStr(kHost, "t/g.txt", sshd.port(), "nope", true);
        ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([] { return FTPTool::RunningUploads() == 0; }, 20));
        EXPECT_FALSE(FTPTool::Download(kHost, "t/f.txt").has_value());
        EXPECT_TRUE(log->Has(engine::LogType::Error, "FTP上传出错，host:127.0.0.1,path:t/f.txt"));
        EXPECT_TRUE(log->Has(engine::LogType::Error, "FTP上传出错，host:127.0.0.1,path:t/g.txt"));
        EXPECT_EQ(log->CountPart(c.failure), 3u) << ::testing::PrintToString(log->Messages());
        EXPECT_FALSE(fs::exists(OnServer("t")));
        EXPECT_TRUE(NoLineHoldsThePassword());
    }
}

TEST_F(FtpToolTest, CredentialsComeFromSettingsAndScripts) {
    auto first = FTPTool::Credentials();
    EXPECT_EQ(first->UserName, "root");
    FTPTool::SetUsrPwd("root", kPassword);
    EXPECT_EQ(FTPTool::Credentials(), first);  // same pair: the same object
    FTPTool::SetUsrPwd("root", "other");
    EXPECT_NE(FTPTool::Credentials(), first);
    EXPECT_EQ(FTPTool::Credentials()->Password, "other");

    // Run settings replace the file's members one by one.
    engine::Platform::ApplySetting("app:ftp_user", "someone");
    FTPTool::LoadSettings();
    EXPECT_EQ(FTPTool::Credentials()->UserName, "someone");
    EXPECT_EQ(FTPTool::Credentials()->Password, kPassword);
    ASSERT_EQ(FTPTool::KnownHosts().size(), 1u);
    EXPECT_EQ(FTPTool::KnownHosts()[0].sha256, sshd.fingerprint());

    // A broken file is reported without quoting it and leaves the defaults.
    engine::RunSettings::Clear();
    WriteFile(packaged / "ftp_settings.json", "{\"user\": \"u\", \"password\": \"" + kPassword + "\" ,,}");
    FTPTool::LoadSettings();
    EXPECT_EQ(FTPTool::Credentials()->UserName, "qx_ftp");
    EXPECT_TRUE(FTPTool::KnownHosts().empty());
    EXPECT_TRUE(log->HasPart("[FTPTool]cannot read ftp_settings.json"));
    EXPECT_TRUE(NoLineHoldsThePassword());
}

TEST_F(FtpToolTest, BadArgumentsRaiseBeforeAnyTransfer) {
    EXPECT_THROW(FTPTool::Upload("", "a.txt", sshd.port(), Bytes("x"), false), std::invalid_argument);
    EXPECT_THROW(FTPTool::UploadStr("", "a.txt", "x", false), std::invalid_argument);
    EXPECT_THROW(FTPTool::Download("", "a.txt"), std::invalid_argument);
    EXPECT_THROW(FTPTool::Upload(kHost, "a.txt", 70000, Bytes("x"), false), std::invalid_argument);
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/x", "https:///nohost", "http://a b/"})
        EXPECT_THROW(FTPTool::Download(std::string(url)), std::invalid_argument) << url;
    EXPECT_EQ(FTPTool::RunningUploads(), 0);
}

// The URL fetch sends the credential to https servers it trusts only.
class FtpToolUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Instance().Reset();
        packaged = fs::temp_directory_path() / ("krel_ftpurl_" + std::to_string(::getpid()));
        WriteFile(packaged / "www" / "hello.txt", "hello from the server");
        WriteFile(packaged / "ftp_settings.json", "{\"user\": \"dev\", \"password\": \"" + kPassword + "\"}");
        engine::Application::SetStreamingAssetsPath(packaged.string());
        FTPTool::LoadSettings();
        certs = krel::test::MakeTestCerts((fs::temp_directory_path() / "krel_test_certs").string());
        engine::WebRequest::SetExtraCaFiles({certs.caFile});
        tls.AddMount("/", (packaged / "www").string());
        plain.AddMount("/", (packaged / "www").string());
        ASSERT_TRUE(tls.StartTls(certs.certFile, certs.keyFile));
        ASSERT_TRUE(plain.Start());
    }
    void TearDown() override {
        engine::WebRequest::SetExtraCaFiles({});
        tls.Stop();
        plain.Stop();
        engine::FrameLoop::Instance().Reset();
        std::error_code ec;
        fs::remove_all(packaged, ec);
    }
    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture log;
    krel::test::TestCerts certs;
    krel::tools::HttpServer tls, plain;
    fs::path packaged;
};

TEST_F(FtpToolUrlTest, HttpsCarriesBasicCredentialsAndHttpNone) {
    FTPTool::Download(tls.BaseUrl() + "/hello.txt");
    ASSERT_EQ(tls.Requests().size(), 1u);
    // "dev:" + password, Base64.
    EXPECT_EQ(tls.Requests()[0].Header("Authorization"), "Basic ZGV2OktyZWwtVGVzdC1Qdy03cSE=");
    EXPECT_TRUE(log->Has(engine::LogType::Log, "hello from the server"));

    FTPTool::Download(plain.BaseUrl() + "/hello.txt");
    ASSERT_EQ(plain.Requests().size(), 1u);
    EXPECT_FALSE(plain.Requests()[0].HasHeader("Authorization"));
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[FTPTool]credentials are sent over https only"));
    EXPECT_EQ(log->CountPart("hello from the server"), 2u);
}

TEST_F(FtpToolUrlTest, RedirectsToAnotherHostAndFailuresCarryNoCredential) {
    // localhost is another host name for the web client, though the same server.
    krel::tools::HttpFault redirect;
    redirect.kind = krel::tools::HttpFault::Kind::Redirect;
    redirect.location = "https://localhost:" + std::to_string(tls.port()) + "/hello.txt";
    redirect.times = 1;
    tls.SetFault("/moved.txt", redirect);
    FTPTool::Download(tls.BaseUrl() + "/moved.txt");
    auto requests = tls.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].HasHeader("Authorization"));
    EXPECT_FALSE(requests[1].HasHeader("Authorization"));
    EXPECT_TRUE(log->Has(engine::LogType::Log, "hello from the server"));

    // A web failure is logged as an exception and nothing else happens.
    log->Clear();
    FTPTool::Download(tls.BaseUrl() + "/missing.txt");
    EXPECT_EQ(log->Count(engine::LogType::Exception), 1u);
    engine::WebRequest::SetExtraCaFiles({certs.otherCaFile});
    FTPTool::Download("https://localhost:" + std::to_string(tls.port()) + "/hello.txt");
    EXPECT_EQ(log->Count(engine::LogType::Exception), 2u);
    for (const auto& m : log->Messages()) EXPECT_EQ(m.find(kPassword), std::string::npos) << m;
}

}  // namespace
