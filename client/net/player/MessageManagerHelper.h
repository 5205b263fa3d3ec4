#pragma once
// The message-handler module: makes the mirrors' packet handlers when the
// game manager starts its modules; they stay registered for the process.
#include <memory>
#include <vector>

#include "client/net/netproto/PacketHandler.h"
#include "client/script/GameModule/GameModule.h"

namespace KrelGame::Network {

class MessageManagerHelper : public GameModule {
public:
    static MessageManagerHelper* Instance();
    // The seven handlers, ids 101 to 107 (a later handler of an id replaces the earlier one).
    void OnStart() override;

private:
    std::vector<std::unique_ptr<PacketHandler>> handlers_;
};

}  // namespace KrelGame::Network
