#pragma once
// Registers the login's reply handlers; each login step registers new ones
// in place of the last step's.
#include <memory>
#include <vector>

namespace KrelGame::Network {
class PacketHandler;
}

namespace KrelGame::StartUp::Login {

class MessageManager {
public:
    static MessageManager& Instance();
    void Start();
    ~MessageManager();

private:
    MessageManager() = default;
    // The table refers to the handlers; they live here.
    std::vector<std::unique_ptr<Network::PacketHandler>> handlers_;
    static inline std::unique_ptr<MessageManager> _instance;
};

}  // namespace KrelGame::StartUp::Login
