#pragma once
// The seven handlers that fill the player and guild mirrors and carry the
// server's script payloads (ids 101 to 107).
#include "client/net/netproto/PacketHandler.h"

namespace KrelGame::Network {

#define KREL_MIRROR_HANDLER(Name)                                  \
    class Name : public PacketHandler {                            \
    public:                                                        \
        Name();                                                    \
        void OnMessage(std::span<const uint8_t> body) override;    \
    };

KREL_MIRROR_HANDLER(PacketHandlerScriptCallNtf)
KREL_MIRROR_HANDLER(PacketHandlerPlayerBaseInfoSync)
KREL_MIRROR_HANDLER(PacketHandlerPlayerValuesSync)
KREL_MIRROR_HANDLER(PacketHandlerPlayerVarsSync)
KREL_MIRROR_HANDLER(PacketHandlerGuildBaseInfoSync)
KREL_MIRROR_HANDLER(PacketHandlerGuildValuesSync)
KREL_MIRROR_HANDLER(PacketHandlerGuildVarsSync)

#undef KREL_MIRROR_HANDLER

}  // namespace KrelGame::Network
