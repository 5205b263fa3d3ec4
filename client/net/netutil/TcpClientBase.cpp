/*
 * Packs outgoing content and unpacks received data around a locked queue of packets. Sending
 * compresses first and encrypts last, and unpacking undoes this in reverse. Send passes the packed
 * bytes to PostSend, while EnqueuePacket and DequeuePacket pass received data through the queue in
 * arrival order.
 */
#include "client/net/netutil/TcpClientBase.h"

#include <cstring>
#include <stdexcept>
#include <zlib.h>

#include "client/net/netutil/Crypt.h"
#include "engine/core/Log.h"

namespace KrelGame::Network {

TcpClientBase::TcpClientBase(std::string host, int32_t port, bool compress)
    : _host(std::move(host)), _port(port), _compress(compress) {}

TcpClientBase::~TcpClientBase() = default;

void TcpClientBase::SetKey(const std::vector<uint8_t>& key) {
    if (key.empty()) return;  // RC4 cannot be keyed with nothing
    // Created with the first non-empty key; until then packets are neither encrypted nor
    // decrypted.
    if (!_crypt) _crypt = std::make_unique<Crypt>();
    _crypt->SetKey(key);
}

void TcpClientBase::Send(std::vector<uint8_t> content) {
    if (!Connected()) return;
    // A failure while packing or posting is logged and the content dropped, so the caller sees no
    // exception.
    try {
        PostSend(PackPacket(std::move(content)));
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

std::optional<std::vector<uint8_t>> TcpClientBase::DequeuePacket() {
    std::lock_guard lock(_rcv_queue_lock);
    if (_rcv_queue.empty()) return std::nullopt;
    std::vector<uint8_t> data = std::move(_rcv_queue.front());
    _rcv_queue.pop_front();
    return data;
}

size_t TcpClientBase::PendingPackets() const {
    std::lock_guard lock(_rcv_queue_lock);
    return _rcv_queue.size();
}

void TcpClientBase::EnqueuePacket(std::vector<uint8_t> data) {
    std::lock_guard lock(_rcv_queue_lock);
    _rcv_queue.push_back(std::move(data));
}

std::vector<uint8_t> TcpClientBase::PackPacket(std::vector<uint8_t> content) {
    std::vector<uint8_t> out;
    // Content of exactly PACKET_ZIP_MIN bytes is still sent as it is, and no prefix is added to it
    // here.
    if (_compress && content.size() > size_t(PACKET_ZIP_MIN)) {
        std::vector<uint8_t> zipped = Compress(content);
        uint32_t prefix = uint32_t(zipped.size()) | PACKET_ZIP;
        out.resize(size_t(PH_LEN) + zipped.size());
        // Writes the prefix lowest byte first: leaving the flag aside, a size of 0x012C starts
        // with 2C, then 01.
        for (int i = 0; i < PH_LEN; ++i) out[size_t(i)] = uint8_t(prefix >> (8 * i));
        std::memcpy(out.data() + PH_LEN, zipped.data(), zipped.size());
    } else {
        out = std::move(content);
    }
    // Covers the whole buffer, including a prefix written above.
    if (_crypt) _crypt->Encrypt(out);
    return out;
}

// With no prefix to consult, this overload inflates everything when compression is on; the other
// one decides per packet from the flag.
std::vector<uint8_t> TcpClientBase::UnpackPacket(std::vector<uint8_t> data) {
    if (_crypt) _crypt->Decrpty(data);
    if (_compress) return Uncompress(data);
    return data;
}

std::vector<uint8_t> TcpClientBase::UnpackPacket(uint32_t prefix, std::vector<uint8_t> data) {
    if (_crypt) _crypt->Decrpty(data);
    if (prefix & PACKET_ZIP) return Uncompress(data);
    return data;
}

std::vector<uint8_t> TcpClientBase::Compress(const std::vector<uint8_t>& data) {
    z_stream zs{};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit failed");
    std::vector<uint8_t> out;
    uint8_t chunk[1024];
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    int rc;
    do {
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        // All input is offered at once, so the loop only drains output: 3000 compressed bytes come
        // out as 1024, 1024 and 952.
        rc = deflate(&zs, Z_FINISH);
        if (rc == Z_STREAM_ERROR) {
            deflateEnd(&zs);
            throw std::runtime_error("deflate failed");
        }
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - zs.avail_out));
    } while (rc != Z_STREAM_END);
    deflateEnd(&zs);
    return out;
}

std::vector<uint8_t> TcpClientBase::Uncompress(const std::vector<uint8_t>& data, size_t maxBytes) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw std::runtime_error("inflateInit failed");
    std::vector<uint8_t> out;
    uint8_t chunk[1024];
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    for (;;) {
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        int rc = inflate(&zs, Z_NO_FLUSH);
        // Empty input ends here too, as inflate can make no progress on it.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw std::runtime_error("inflate failed: the data is not a zlib stream");
        }
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - zs.avail_out));
        // Checked after each chunk, so the output passes the limit by at most one chunk before the
        // throw. Exactly maxBytes is accepted.
        if (out.size() > maxBytes) {
            inflateEnd(&zs);
            throw std::runtime_error("inflate failed: the data expands beyond the limit");
        }
        if (rc == Z_STREAM_END) break;
        // Spare room in the chunk with no input left means the stream stopped early. A full chunk
        // may still have output pending, so the loop goes on.
        if (zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw std::runtime_error("inflate failed: the zlib stream is truncated");
        }
    }
    inflateEnd(&zs);
    return out;
}

}  // namespace KrelGame::Network
