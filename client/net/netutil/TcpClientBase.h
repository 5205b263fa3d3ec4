#pragma once
// A transport of the game connection: connect, send framed packets, queue
// what arrives until the connection drains it (once per frame), close.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/net/netutil/IAsyncResult.h"
#include "engine/core/Routine.h"

namespace KrelGame::Network {

class Crypt;

class TcpClientBase : public std::enable_shared_from_this<TcpClientBase> {
public:
    // Optional framing: a 4-byte little-endian prefix, bit 30 marks a deflated body.
    static constexpr int32_t PH_LEN = 4;
    static constexpr int32_t PACKET_ZIP_MIN = 128;
    static constexpr uint32_t PACKET_ZIP = 1073741824u;
    static constexpr uint32_t PACKET_MASK = 65535u;
    static constexpr int32_t TRUNK_SIZE = 65536;

    TcpClientBase(std::string host, int32_t port, bool compress);
    virtual ~TcpClientBase();
    TcpClientBase(const TcpClientBase&) = delete;
    TcpClientBase& operator=(const TcpClientBase&) = delete;

    const std::string& Host() const { return _host; }
    int32_t Port() const { return _port; }

    virtual bool Connected() const = 0;
    // Keys both directions of the stream cipher (an empty key sets nothing).
    virtual void SetKey(const std::vector<uint8_t>& key);
    virtual bool PostSend(std::vector<uint8_t> data) = 0;
    virtual bool Connect() = 0;
    virtual std::shared_ptr<IAsyncResult> ConnectAsync() = 0;
    virtual bool Close() = 0;
    // Run to completion by the caller; keep the transport alive meanwhile.
    virtual engine::Routine CloseAsync() = 0;

    // Transmits one framed packet; dropped silently while not connected.
    void Send(std::vector<uint8_t> content);
    // The oldest received message, or nothing when the queue is empty.
    std::optional<std::vector<uint8_t>> DequeuePacket();
    size_t PendingPackets() const;

    std::vector<uint8_t> PackPacket(std::vector<uint8_t> content);
    // The message-per-packet path (WebSocket).
    std::vector<uint8_t> UnpackPacket(std::vector<uint8_t> data);
    // The prefixed-stream path: `prefix` is the 4-byte length word.
    std::vector<uint8_t> UnpackPacket(uint32_t prefix, std::vector<uint8_t> data);
    // zlib streams; Uncompress throws std::runtime_error on bad data or on
    // output beyond `maxBytes`.
    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& data);
    static std::vector<uint8_t> Uncompress(const std::vector<uint8_t>& data, size_t maxBytes = 16u * 1024u * 1024u);

protected:
    void EnqueuePacket(std::vector<uint8_t> data);

    std::string _host;
    int32_t _port = 0;
    std::deque<std::vector<uint8_t>> _rcv_queue;
    mutable std::mutex _rcv_queue_lock;
    std::unique_ptr<Crypt> _crypt;
    bool _compress = false;
    std::atomic<bool> _complete{false};
};

}  // namespace KrelGame::Network
