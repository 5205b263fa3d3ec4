/*
 * Writes one settings text after another to a temporary file, loads it, and checks the resulting
 * key and whether an error was logged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "client/net/netproto/NetSettings.h"
#include "engine/core/Log.h"

using KrelGame::Network::NetSettings;
namespace fs = std::filesystem;

TEST(NetSettings, TheTransportKeyComesFromTheDeploymentFile) {
    fs::path dir = fs::temp_directory_path() / ("krel_netsettings_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        std::string content;
        std::vector<uint8_t> key;
        // A file without the key is accepted quietly; a key that is malformed or not a string logs
        // an error.
        bool logsError;
    };
    std::vector<Case> cases = {
        {R"({"transportKey":"0102A0ff00000009"})", {0x01, 0x02, 0xA0, 0xFF, 0, 0, 0, 0x09}, false},
        {R"({"other":1})", {}, false},
        {R"({"transportKey":"xyz"})", {}, true},
        {R"({"transportKey":12})", {}, true},
        {"not json", {}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.content);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(dir / "net_settings.json") << c.content;
        engine::ScopedLogCapture log;
        // Load succeeds for any file it can read, even one that is not JSON, and leaves the key
        // empty.
        ASSERT_TRUE(NetSettings::Load((dir / "net_settings.json").string()));
        EXPECT_EQ(NetSettings::TransportKey(), c.key);
        EXPECT_EQ(log->Count(engine::LogType::Error) > 0, c.logsError);
    }
    EXPECT_FALSE(NetSettings::Load((dir / "missing.json").string()));
    NetSettings::ResetForTests();
    fs::remove_all(dir);
}
