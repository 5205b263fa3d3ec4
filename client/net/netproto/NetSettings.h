#pragma once
// Deployment settings of the game connection, read from "net_settings.json"
// in the packaged folder: {"transportKey": "<16 hex digits>"}. The default
// transport key is a deployment value, never one built into the program; a
// missing file or member gives an empty key.
#include <cstdint>
#include <string>
#include <vector>

namespace KrelGame::Network {

class NetSettings {
public:
    static std::vector<uint8_t> TransportKey();
    // Reads an explicit file (tools and tests); false when it cannot be read.
    static bool Load(const std::string& path);
    static void ResetForTests();
};

}  // namespace KrelGame::Network
