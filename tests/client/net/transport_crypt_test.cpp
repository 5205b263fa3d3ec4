// Stream cipher, optional packing and the network clock.
#include <gtest/gtest.h>

#include <cstring>

#include "client/net/netutil/Crypt.h"
#include "client/net/netutil/NetworkHelper.h"
#include "client/net/netutil/RC4.h"
#include "client/net/netutil/TcpClientBase.h"
#include "engine/core/Clock.h"

using namespace KrelGame::Network;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const char* text) { return Bytes(text, text + std::strlen(text)); }

Bytes Hex(const char* hex) {
    Bytes out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) out.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

TEST(Rc4Test, PublishedKeystreams) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Crypt crypt;
        crypt.SetKey(B(c.key));
        Bytes data = B(c.plain);
        crypt.Encrypt(data);
        EXPECT_EQ(data, Hex(c.cipher));
        crypt.Decrpty(data);  // the decrypt state is separate and starts afresh
        EXPECT_EQ(data, B(c.plain));
    }
}

TEST(Rc4Test, EachDirectionIsOneContinuousStream) {
    Crypt sender, receiver;
    sender.SetKey(B("Secret"));
    receiver.SetKey(B("Secret"));
    Bytes first = B("Attack"), second = B(" at dawn");
    sender.Encrypt(first);
    sender.Encrypt(second);
    Bytes joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(joined, Hex("45A01F645FC35B383552544B9BF5"));
    receiver.Decrpty(joined);
    EXPECT_EQ(joined, B("Attack at dawn"));

    // Re-keying restarts the stream.
    sender.SetKey(B("Secret"));
    Bytes again = B("Attack");
    sender.Encrypt(again);
    EXPECT_EQ(again, Hex("45A01F645FC3"));
}

TEST(Rc4Test, EmptyKeyIsRefused) {
    Crypt crypt;
    EXPECT_THROW(crypt.SetKey({}), std::invalid_argument);
}

TEST(CryptTest, RotateLeft) {
    EXPECT_EQ(Crypt::RotateLeft(0x80000001u, 1), 0x00000003u);
    EXPECT_EQ(Crypt::RotateLeft(0x12345678u, 8), 0x34567812u);
    EXPECT_EQ(Crypt::RotateLeft(0x12345678u, 0), 0x12345678u);
    EXPECT_EQ(Crypt::RotateLeft(0x12345678u, 32), 0x12345678u);
}

// A base transport with nothing behind it, to reach the packing.
class BareTransport : public TcpClientBase {
public:
    using TcpClientBase::TcpClientBase;
    bool Connected() const override { return true; }
    bool PostSend(std::vector<uint8_t> data) override {
        sent.push_back(std::move(data));
        return true;
    }
    bool Connect() override { return false; }
    std::shared_ptr<IAsyncResult> ConnectAsync() override { return nullptr; }
    bool Close() override { return false; }
    engine::Routine CloseAsync() override { co_return; }
    std::vector<Bytes> sent;
};

TEST(PackingTest, CompressesOnlyAboveTheThreshold) {
    BareTransport t("ws://x", 1, true);
    Bytes small(128, 'a');
    EXPECT_EQ(t.PackPacket(small), small);

    Bytes big(4000, 'b');
    Bytes packed = t.PackPacket(big);
    ASSERT_GT(packed.size(), 4u);
    uint32_t prefix = uint32_t(packed[0]) | uint32_t(packed[1]) << 8 | uint32_t(packed[2]) << 16 | uint32_t(packed[3]) << 24;
    EXPECT_TRUE(prefix & TcpClientBase::PACKET_ZIP);
    EXPECT_EQ(prefix & ~TcpClientBase::PACKET_ZIP, packed.size() - 4);
    EXPECT_EQ(t.UnpackPacket(prefix, Bytes(packed.begin() + 4, packed.end())), big);
}

TEST(PackingTest, KeyedTransportEncryptsBothWays) {
    BareTransport a("ws://x", 1, false), b("ws://x", 1, false);
    a.SetKey(B("Secret"));
    b.SetKey(B("Secret"));
    a.Send(B("Attack at dawn"));
    ASSERT_EQ(a.sent.size(), 1u);
    EXPECT_EQ(a.sent[0], Hex("45A01F645FC35B383552544B9BF5"));
    EXPECT_EQ(b.UnpackPacket(a.sent[0]), B("Attack at dawn"));

    BareTransport plain("ws://x", 1, false);
    plain.SetKey({});  // nothing to key with: the bytes stay as they are
    plain.Send(B("clear"));
    EXPECT_EQ(plain.sent.at(0), B("clear"));
}

TEST(PackingTest, BadCompressedInputIsAnErrorNotACrash) {
    EXPECT_THROW(TcpClientBase::Uncompress(B("definitely not zlib")), std::runtime_error);
    Bytes whole = TcpClientBase::Compress(Bytes(1000, 'z'));
    EXPECT_THROW(TcpClientBase::Uncompress(Bytes(whole.begin(), whole.begin() + long(whole.size() / 2))),
                 std::runtime_error);
    EXPECT_THROW(TcpClientBase::Uncompress(TcpClientBase::Compress(Bytes(1 << 20, 0)), 1000), std::runtime_error)
        << "output beyond the limit";
    EXPECT_EQ(TcpClientBase::Uncompress(whole), Bytes(1000, 'z'));
}

TEST(NetworkHelperTest, TickCountIsUtcMillisOfTheEngineClock) {
    engine::ScopedVirtualClock clock(1767225600123);
    EXPECT_EQ(NetworkHelper::GetTickCount(), 1767225600123u);
    clock->Advance(2.5);
    EXPECT_EQ(NetworkHelper::GetTickCount(), 1767225602623u);
    clock->SetUtcMillis(86400000);
    EXPECT_EQ(NetworkHelper::GetTickCount(), 86400000u);
    EXPECT_EQ(NetworkHelper::GetHeartBeatInterval(), 10000);
}

}  // namespace
