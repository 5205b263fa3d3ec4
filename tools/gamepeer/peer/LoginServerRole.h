#pragma once
// The login-server role of a game peer: account login, activation and the
// zone-role sync, from the peer data, scriptable per request.
#include <cstdint>
#include <mutex>
#include <string>

#include "tools/gamepeer/peer/GamePeer.h"
#include "tools/gamepeer/peer/PeerData.h"
#include "tools/gamepeer/peer/PeerRole.h"

namespace krel::tools {

class LoginServerRole {
public:
    // Installs its handlers on the peer; the peer must outlive the role.
    LoginServerRole(GamePeer& peer, PeerData data);

    ReplyScript& Script() { return script_; }
    // The token signature handed out at login (random per role by default).
    void SetSignature(std::string signature);
    PeerData Data() const;

private:
    void OnLogin(GamePeer::ConnId conn, const GamePacket& p);
    void OnActivate(GamePeer::ConnId conn, const GamePacket& p);
    void OnRoles(GamePeer::ConnId conn, const GamePacket& p);
    // Applies the request's mode; false when no answer is to be sent.
    bool Prepare(GamePeer::ConnId conn, uint16_t id);
    void Finish(GamePeer::ConnId conn, uint16_t id);

    GamePeer& peer_;
    mutable std::mutex mutex_;
    PeerData data_;
    std::string signature_;
    ReplyScript script_;
};

}  // namespace krel::tools
