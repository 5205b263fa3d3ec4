#pragma once
// The message-handler module: makes the mirrors' packet handlers when the
// game manager starts.
#include "client/script/GameModule/GameModule.h"

namespace KrelGame::Network {

class MessageManagerHelper : public GameModule {
public:
    static MessageManagerHelper* Instance();
};

}  // namespace KrelGame::Network
