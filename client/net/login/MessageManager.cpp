/*
 * Owns the packet handlers of the login phase together with the ping and server-time replies. The
 * single instance is created on first use but holds no handlers until Start builds the full set.
 * Calling Start again replaces that set as a whole.
 */
#include "client/net/login/MessageManager.h"

#include "client/net/login/Step7/Protocol/PacketHandlerCreateRoleRep.h"
#include "client/net/login/Step7/Protocol/PacketHandlerEnterRoleRep.h"
#include "client/net/login/Step7/Protocol/PacketHandlerGameReadyNtf.h"
#include "client/net/login/Step7/Protocol/PacketHandlerListRoleRep.h"
#include "client/net/login/Step7/Protocol/PacketHandlerLoginAckRep.h"
#include "client/net/login/Step7/Protocol/PacketHandlerLoginActivateRep.h"
#include "client/net/login/Step7/Protocol/PacketHandlerLoginRep.h"
#include "client/net/login/Step7/Protocol/PacketHandlerLoginRolesRep.h"
#include "client/net/login/Step7/Protocol/PacketHandlerLoginSynRep.h"
#include "client/net/login/Step7/Protocol/PacketHandlerLogoutNtf.h"
#include "client/net/login/Step7/Protocol/PacketHandlerQueueInfoSync.h"
#include "client/net/login/Step7/Protocol/PacketHandlerRemoveRoleRep.h"
#include "client/net/login/Step7/Protocol/PacketHandlerServerTimeSync.h"
#include "client/net/netproto/Protocol/PacketHandlerClientPingRep.h"
#include "client/net/netproto/Protocol/PacketHandlerServerTimeSyncRep.h"

namespace KrelGame::StartUp::Login {

// Returns a reference to an object that _instance owns; callers must not delete it.
MessageManager& MessageManager::Instance() {
    if (!_instance) _instance.reset(new MessageManager());
    return *_instance;
}

// Defined here, not inline, because destroying the owned handlers needs the complete PacketHandler
// type, which the includes above bring in.
MessageManager::~MessageManager() = default;

void MessageManager::Start() {
    // Built in a local list first: if creating a handler throws, handlers_ still holds the
    // previous set. After the swap this local holds the old handlers and destroys them when Start
    // returns.
    std::vector<std::unique_ptr<Network::PacketHandler>> handlers;
    handlers.push_back(std::make_unique<PacketHandlerLoginRep>());
    handlers.push_back(std::make_unique<PacketHandlerLoginActivateRep>());
    handlers.push_back(std::make_unique<PacketHandlerLoginRolesRep>());
    handlers.push_back(std::make_unique<PacketHandlerLogoutNtf>());
    handlers.push_back(std::make_unique<PacketHandlerServerTimeSync>());
    handlers.push_back(std::make_unique<PacketHandlerGameReadyNtf>());
    handlers.push_back(std::make_unique<PacketHandlerQueueInfoSync>());
    // The leading :: picks the handlers declared in the global namespace; without it the lookup
    // would start in the enclosing namespaces.
    handlers.push_back(std::make_unique<::PacketHandlerListRoleRep>());
    handlers.push_back(std::make_unique<::PacketHandlerCreateRoleRep>());
    handlers.push_back(std::make_unique<::PacketHandlerRemoveRoleRep>());
    handlers.push_back(std::make_unique<::PacketHandlerEnterRoleRep>());
    handlers.push_back(std::make_unique<Network::PacketHandlerClientPingRep>());
    handlers.push_back(std::make_unique<Network::PacketHandlerServerTimeSyncRep>());
    handlers.push_back(std::make_unique<PacketHandlerLoginSynRep>());
    handlers.push_back(std::make_unique<PacketHandlerLoginAckRep>());
    // The old ones go after the new ones replaced them, so no id is left bare.
    handlers_.swap(handlers);
}

}  // namespace KrelGame::StartUp::Login
