#pragma once
// The game-server role of a game peer: the SYN/ACK handshake with a key
// pair made at start, the queue, the game-ready notice, roles, logout
// notices and clock syncs; scriptable per request.
#include <cstdint>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "tools/gamepeer/peer/GamePeer.h"
#include "tools/gamepeer/peer/PeerData.h"
#include "tools/gamepeer/peer/PeerRole.h"

namespace krel::tools {

class GameServerRole {
public:
    enum class KeyForm {
        Pem,        // "BEGIN PUBLIC KEY" block
        Bare,       // the Base64 text without header and footer
        RsaPem,     // "BEGIN RSA PUBLIC KEY" block
        NotRsa,     // a public key of another kind
        Empty,      // no key at all
    };

    // One acknowledge as the peer saw it.
    struct Handshake {
        int32_t syn = 0;
        int32_t ack = 0;
        bool isfirst = false;
        uint64_t taskId = 0;
        int32_t zone = 0;
        uint64_t accid = 0;
        std::string secretKey;  // as sent (Base64)
        std::string secret;     // decrypted; empty when it did not decrypt
        bool ackMatches = false;
        bool secretValid = false;  // 12 printable ASCII characters
        std::string os;            // a device field of the token
    };

    struct Options {
        int keyBits = 2048;
        bool autoReady = true;  // game-ready right after an accepted first login
    };


    GameServerRole(GamePeer& peer, PeerData data);
    GameServerRole(GamePeer& peer, PeerData data, Options options);
    ~GameServerRole();

    ReplyScript& Script() { return script_; }
    void SetKeyForm(KeyForm form);
    // The syn of the next SYN replies (negative allowed).
    void SetSyn(int32_t syn);
    // Go-back code of accepted and refused acknowledges (default GOBACK_STAY).
    void SetGoBackCode(int32_t code);
    void SetQueue(int32_t queue);
    void SetAutoReady(bool ready);
    // Messages sent, in order, right after an accepted role entry (the player's and guild's syncs, script calls).
    void SetSendsAfterEnter(std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sends);
    std::string PublicKeyPem() const;

    std::vector<Handshake> Handshakes() const;
    PeerData Data() const;

    // Notices sent by the test.
    void SendGameReady(GamePeer::ConnId conn);
    void SendQueue(GamePeer::ConnId conn, int32_t waitnum);
    void SendLogout(GamePeer::ConnId conn, int32_t reason);
    void SendServerTime(GamePeer::ConnId conn, int64_t time, int64_t localTime, int64_t startTime, int64_t mergeTime);

private:
    struct Keys;
    void OnSyn(GamePeer::ConnId conn, const GamePacket& p);
    void OnAck(GamePeer::ConnId conn, const GamePacket& p);
    void OnQueue(GamePeer::ConnId conn, const GamePacket& p);
    void OnListRole(GamePeer::ConnId conn, const GamePacket& p);
    void OnCreateRole(GamePeer::ConnId conn, const GamePacket& p);
    void OnRemoveRole(GamePeer::ConnId conn, const GamePacket& p);
    void OnEnterRole(GamePeer::ConnId conn, const GamePacket& p);
    bool Prepare(GamePeer::ConnId conn, uint16_t id);
    void Finish(GamePeer::ConnId conn, uint16_t id);
    uint64_t AccountOf(GamePeer::ConnId conn) const;
    int32_t ZoneOf(GamePeer::ConnId conn) const;

    GamePeer& peer_;
    Options options_;
    std::unique_ptr<Keys> keys_;
    mutable std::mutex mutex_;
    PeerData data_;
    ReplyScript script_;
    KeyForm keyForm_ = KeyForm::Pem;
    int32_t syn_ = 1000;
    int32_t lastSyn_ = 0;
    int32_t gobackCode_ = 2;
    bool autoReady_ = true;
    uint64_t nextRoleId_ = 900000;
    std::vector<Handshake> handshakes_;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> afterEnter_;
    struct Session {
        GamePeer::ConnId conn;
        uint64_t accid;
        int32_t zone;
    };
    std::vector<Session> sessions_;
    // Readies sent after the data's queue time; stopped and joined with the role.
    std::mutex delayMutex_;
    std::condition_variable delayCv_;
    bool stopping_ = false;
    std::vector<std::thread> delayed_;
};

}  // namespace krel::tools
