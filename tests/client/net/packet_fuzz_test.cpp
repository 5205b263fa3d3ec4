// Mutated packets through the decoder, the handler dispatch and a live drain.
#include "net_fixture.h"

#include <random>

#include "client/net/netproto/PacketData.h"
#include "client/net/netproto/PacketHandlerFactory.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/net/netproto/Protocol/PacketHandlerClientPingRep.h"
#include "client/net/netproto/Protocol/PacketHandlerServerTimeSyncRep.h"
#include "client/net/netproto/ServerTime.h"

using namespace nettest;

namespace {

// Decodes its body as T and touches every field through a re-encode.
template <class T>
struct DecodingHandler : PacketHandler {
    // Building the handler registers it for this id, replacing an earlier one until it is
    // destroyed.
    explicit DecodingHandler(uint16_t id) : PacketHandler(id) {}
    void OnMessage(std::span<const uint8_t> body) override {
        // A damaged body gives no message, which is an accepted outcome here; the counter tells
        // how many still decoded.
        auto msg = ProtobufSerializer::Deserialize<T>(body);
        if (msg) {
            ++decoded;
            (void)ProtobufSerializer::Serialize(*msg);
        }
    }
    int decoded = 0;
};

// Well-formed packets to damage: nested and repeated messages, strings, a negative number and a
// body of zero bytes, each behind a real header.
std::vector<Bytes> Seeds() {
    std::vector<Bytes> seeds;
    auto add = [&](uint16_t id, const google::protobuf::MessageLite& m) {
        PacketData p(PacketHead(id, 3, 2), *ProtobufSerializer::Serialize(m));
        seeds.push_back(p.ToArray());
    };
    Packet::LoginRep rep;
    rep.set_errcode(Packet::LoginRep::PASSWORD_ERROR);
    rep.mutable_token()->set_accid(99);
    rep.mutable_token()->set_signature("sig");
    rep.set_username("name");
    add(Packet::LOGIN_REP, rep);
    Packet::LoginRolesRep roles;
    for (int i = 0; i < 3; ++i) roles.add_roles()->set_nickname("r" + std::to_string(i));
    add(Packet::LOGINROLES_REP, roles);
    Packet::SyncTimeRep sync;
    sync.set_time(123456789);
    sync.set_client_time(5);
    add(Packet::SERVERTIME_SYNC_REP, sync);
    Packet::PlayerValuesSync values;
    values.add_values()->set_value(-1);
    values.set_source(7);
    add(Packet::PLAYER_VALUES_SYNC, values);
    // This one is a bare six-byte header, so cutting it always leaves too little to parse.
    add(Packet::CLIENT_PING, Packet::ClientPing{});
    return seeds;
}

// Applies one to four random edits to its own copy, so the seed stays intact for the next turn.
// The edits are a flipped bit, a cut, an inserted byte, a byte set to 0xFF and eight appended
// bytes.
Bytes Mutate(Bytes b, std::mt19937& rng) {
    int rounds = 1 + rng() % 4;
    for (int r = 0; r < rounds; ++r) {
        switch (rng() % 5) {
            case 0:
                // An earlier round may have cut the buffer to nothing, and a remainder by size
                // zero is undefined, hence the empty checks.
                if (!b.empty()) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
                break;
            case 1:
                // The new size runs from 0 to one less than the old, so this edit always shortens.
                if (!b.empty()) b.resize(rng() % b.size());
                break;
            case 2:
                b.insert(b.begin() + (b.empty() ? 0 : rng() % b.size()), uint8_t(rng()));
                break;
            case 3:
                if (!b.empty()) b[rng() % b.size()] = 0xFF;
                break;
            default:
                for (int i = 0; i < 8; ++i) b.push_back(uint8_t(rng()));
        }
    }
    return b;
}

}  // namespace

// Feeds the decoder and the handlers directly, without a link, so many more packets can be tried
// than in the live test. Reaching the end is the main result.
TEST_F(NetFixture, MutatedPacketsNeverCrashTheDecoderOrTheDispatch) {
    ServerTime::Init(1000, 1000);
    PacketHandlerClientPingRep pingRep;
    PacketHandlerServerTimeSyncRep syncRep;
    DecodingHandler<Packet::LoginRep> loginRep(Packet::LOGIN_REP);
    DecodingHandler<Packet::LoginRolesRep> rolesRep(Packet::LOGINROLES_REP);
    DecodingHandler<Packet::PlayerValuesSync> valuesSync(Packet::PLAYER_VALUES_SYNC);

    std::mt19937 rng(20261226);
    auto seeds = Seeds();
    int parsed = 0;
    for (int i = 0; i < 20000; ++i) {
        // The five seeds take turns, so each is mutated 4000 times.
        Bytes b = Mutate(seeds[i % seeds.size()], rng);
        auto packet = PacketData::FromBytes(b);
        // Buffers shorter than a header yield no packet and do not count as parsed.
        if (!packet) continue;
        ++parsed;
        // The edits may have changed the id to one without a handler. Process then returns false,
        // which is ignored here.
        PacketHandlerFactory::Process(packet->_head._id, packet->_body);
    }
    // These floors guard against a loop that passes because nearly nothing got past the header or
    // decoded.
    EXPECT_GT(parsed, 1000);
    EXPECT_GT(loginRep.decoded + rolesRep.decoded + valuesSync.decoded, 0);
}

// Sends damaged packets over a real link, where a bad body must cost neither the connection nor
// the packets behind it.
TEST_F(NetFixture, MutatedPacketsThroughALiveDrain) {
    DecodingHandler<Packet::SyncTimeRep> syncRep(Packet::SERVERTIME_SYNC_REP);
    DecodingHandler<Packet::LoginRep> loginRep(Packet::LOGIN_REP);
    DecodingHandler<Packet::LoginRolesRep> rolesRep(Packet::LOGINROLES_REP);
    DecodingHandler<Packet::PlayerValuesSync> valuesSync(Packet::PLAYER_VALUES_SYNC);
    Open();
    std::mt19937 rng(7);
    auto seeds = Seeds();
    auto conn = peer->LatestConnection();
    for (int i = 0; i < 300; ++i) {
        Bytes b = Mutate(seeds[i % seeds.size()], rng);
        // An id without a handler would close the link and end the test early, so the seed's id is
        // put back. Shorter buffers have no full id and are dropped for lack of a header.
        if (b.size() >= 2) {  // keep the id registered so the link stays up
            b[0] = uint8_t(seeds[i % seeds.size()][0]);
            b[1] = 0;
        }
        peer->SendRaw(conn, std::move(b));
    }
    // An intact ping goes last as an end mark: once Ack reads 60000, the drain has worked through
    // the packets before it.
    peer->SendRaw(conn, Frame(Packet::CLIENT_PING, 60000, 0));
    ASSERT_TRUE(Until([&] { return net->Ack() == 60000; }));
    // A close could still surface a frame later, so a few more run before the link is checked.
    engine::FrameLoop::Instance().StepFrames(3, 0.0);
    EXPECT_TRUE(net->Connected());
}
