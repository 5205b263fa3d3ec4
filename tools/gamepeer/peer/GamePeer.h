#pragma once
// A game server on 127.0.0.1 for tests and local runs: speaks the packet
// format, numbers its packets and acknowledges the client's like a server,
// answers pings and clock syncs, and can be scripted (hold or drop replies,
// drop or refuse connections, send text frames, unknown ids, bad packets).
//
// Handlers by message id run on the server thread; more (login, game) are
// added with On(). The session (the last client seq seen and the server's own
// numbering) survives reconnects, as a server keeps a player's session.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <google/protobuf/message_lite.h>

#include "tools/wspeer/server/WsServer.h"

namespace krel::tools {

struct GamePacket {
    WsServer::ConnId conn = 0;
    uint16_t id = 0;
    uint16_t seq = 0;
    uint16_t ack = 0;
    std::vector<uint8_t> body;
};

class GamePeer {
public:
    using ConnId = WsServer::ConnId;
    using Handler = std::function<void(GamePeer&, ConnId, const GamePacket&)>;

    struct Options {
        std::string certFile;  // both set: wss://
        std::string keyFile;
        bool record = true;           // keep every received and sent packet
        bool echoScriptCalls = false;  // answer id 101 with the same body
    };

    GamePeer();
    explicit GamePeer(Options options);
    ~GamePeer();
    GamePeer(const GamePeer&) = delete;
    GamePeer& operator=(const GamePeer&) = delete;

    uint16_t Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const;
    // "ws://127.0.0.1", as server lists carry the host.
    std::string HostWithScheme() const;
    // "ws://127.0.0.1:<port>".
    std::string Url() const;

    // Replaces the handler of an id (the built-in ones too); an empty one removes it.
    void On(uint16_t id, Handler handler);

    // Sends one message numbered like a server: the next server seq, and the
    // last client seq seen as ack.
    void Reply(ConnId conn, uint16_t id, const google::protobuf::MessageLite& msg);
    void ReplyBody(ConnId conn, uint16_t id, std::vector<uint8_t> body);
    // Bytes as they are (malformed packets, chosen numbers).
    void SendRaw(ConnId conn, std::vector<uint8_t> bytes);
    void SendText(ConnId conn, std::string text);
    void Close(ConnId conn);
    void Drop(ConnId conn);
    void DropAll();
    void SetRefuseConnections(bool refuse);

    // While held, replies wait (unnumbered) until released or discarded.
    void SetHoldReplies(bool hold);
    void ReleaseHeld();
    void DiscardHeld();
    size_t HeldCount() const;
    // While set, incoming packets vanish unseen: not recorded, acknowledged or handled.
    void SetDiscardIncoming(bool discard);
    void SetAnswerPings(bool answer);

    uint16_t LastClientSeq() const;
    uint16_t ServerSeq() const;
    void ResetSession();

    std::vector<GamePacket> Received() const;
    std::vector<GamePacket> ReceivedWithId(uint16_t id) const;
    size_t ReceivedCount() const;
    std::vector<GamePacket> Sent() const;
    void ClearRecords();

    std::vector<ConnId> Connections() const;
    ConnId LatestConnection() const;
    size_t AcceptedCount() const;
    size_t ClosedCount() const;
    size_t RefusedCount() const;
    size_t MalformedCount() const;
    size_t DiscardedCount() const;

private:
    struct Held {
        ConnId conn;
        uint16_t id;
        std::vector<uint8_t> body;
    };
    void OnBinary(ConnId conn, const std::vector<uint8_t>& data);
    void SendNumbered(ConnId conn, uint16_t id, std::vector<uint8_t> body);
    void InstallBuiltIns();

    Options options_;
    WsServer server_;
    mutable std::recursive_mutex mutex_;
    std::map<uint16_t, Handler> handlers_;
    std::deque<Held> held_;
    std::vector<GamePacket> received_;
    std::vector<GamePacket> sent_;
    size_t receivedCount_ = 0;
    bool hold_ = false;
    bool discardIncoming_ = false;
    bool answerPings_ = true;
    uint16_t lastClientSeq_ = 0;
    uint16_t serverSeq_ = 0;
    ConnId latest_ = 0;
    size_t accepted_ = 0;
    size_t closed_ = 0;
    size_t malformed_ = 0;
    size_t discarded_ = 0;
};

}  // namespace krel::tools
