#include "client/net/player/MessageManagerHelper.h"

namespace KrelGame::Network {

MessageManagerHelper* MessageManagerHelper::Instance() {
    static MessageManagerHelper instance;
    return &instance;
}

}  // namespace KrelGame::Network
