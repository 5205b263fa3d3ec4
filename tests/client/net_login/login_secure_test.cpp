// A whole login over wss with the test CA; its secrets never reach the log.
#include "login_fixture.h"

#include "client/net/login/Step7/ProcessGameVerify.h"
#include "client/net/login/Step7/ProcessLoginRolesSync.h"
#include "client/net/login/Step7/ProcessLoginVerify.h"
#include "client/net/netutil/TcpClientWebSocket.h"
#include "tests/support/TestPaths.h"

using namespace logintest;
using LoginStep = KrelGame::StartUp::Login::Login;
using KrelGame::Network::TcpClientWebSocket;

// Runs account verification, role sync and game verification in that order over wss against two
// local peers, then searches the captured log for the password, the server's signature and the two
// secrets of the handshake. Each process must end with ERROR_NONE before the next begins, because
// a login that broke off early could leave a log without secrets for the wrong reason. The
// account, password and zone are static state of the login step, set between the processes that
// run on them.
TEST_F(LoginFixture, SecureLoginKeepsPasswordTokenAndSecretOutOfTheLog) {
    const std::string certs = krel::test::TestData("client/net/certs");
    // Set on the class rather than on one connection, and before the first wss connection is
    // opened, so the connections to both peers below can use the test CA.
    TcpClientWebSocket::SetExtraCaFile(certs + "/test-ca.pem");
    GamePeer::Options options;
    options.certFile = certs + "/test-localhost.pem";
    options.keyFile = certs + "/test-localhost.key";
    GamePeer loginServer(options);
    LoginServerRole login(loginServer, SampleData());
    login.SetSignature("SIGNATURE-never-logged");
    loginServer.Start();
    GamePeer gameServer(options);
    GameServerRole::Options gameOptions;
    gameOptions.keyBits = 1024;
    GameServerRole game(gameServer, SampleData(), gameOptions);
    gameServer.Start();
    net->DetailedLog = true;  // the most the connection ever logs

    auto step = MakeStep();
    step->Start();
    LoginStep::SetAccount("alice");
    LoginStep::SetPassword("Pw-alice-77");
    Report verified, synced, played;
    auto verify = std::make_shared<ProcessLoginVerify>();
    Start(verify->Start({"wss://localhost:" + std::to_string(loginServer.Port())}, Reporter(verified)));
    ASSERT_TRUE(Until([&] { return verified.done; }));
    ASSERT_EQ(verified.code, Code::ERROR_NONE);
    auto sync = std::make_shared<ProcessLoginRolesSync>();
    Start(sync->Start({"wss://localhost:" + std::to_string(loginServer.Port())}, Reporter(synced)));
    ASSERT_TRUE(Until([&] { return synced.done; }));
    ASSERT_EQ(synced.code, Code::ERROR_NONE);
    LoginStep::SetZone(5);
    auto gameVerify = std::make_shared<ProcessGameVerify>();
    Start(gameVerify->Start({"wss://localhost:" + std::to_string(gameServer.Port())}, Reporter(played)));
    ASSERT_TRUE(Until([&] { return played.done; }));
    ASSERT_EQ(played.code, Code::ERROR_NONE);
    // The latest handshake belongs to the game verification that just succeeded; its secret and
    // key exist only after the run, so they are read back from the server's side.
    auto handshake = game.Handshakes().back();
    ASSERT_TRUE(handshake.secretValid);
    TcpClientWebSocket::SetExtraCaFile("");

    for (const std::string& secret : {std::string("Pw-alice-77"), std::string("SIGNATURE-never-logged"),
                                      handshake.secret, handshake.secretKey}) {
        // A substring search, so a secret buried in a longer line is found as well; the offending
        // line is printed on failure.
        for (const std::string& line : log->Messages()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    // These two lines prove that the log really recorded the login; with an empty log the loop
    // above would pass without checking anything.
    EXPECT_TRUE(log->Has("登录服务器验证成功"));
    EXPECT_TRUE(log->Has("游戏服务器验证成功"));
}
