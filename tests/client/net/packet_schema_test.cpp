// Wire format of heads, bodies and the handler table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/PacketData.h"
#include "client/net/netproto/PacketHandler.h"
#include "client/net/netproto/PacketHandlerFactory.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaState.h"

#include <google/protobuf/descriptor.pb.h>

using namespace KrelGame::Network;
using Bytes = std::vector<uint8_t>;

namespace {

// A failed encode is recorded as a test failure, and the empty fallback lets the caller go on to
// its own checks.
Bytes Encode(const google::protobuf::MessageLite& msg) {
    auto body = ProtobufSerializer::Serialize(msg);
    EXPECT_TRUE(body.has_value());
    return body.value_or(Bytes{});
}

struct CountingHandler : PacketHandler {
    explicit CountingHandler(uint16_t id) : PacketHandler(id) {}
    void OnMessage(std::span<const uint8_t> body) override { bodies.emplace_back(body.begin(), body.end()); }
    std::vector<Bytes> bodies;
};

}  // namespace

// The header is three 16-bit fields, id, seq and ack, with the low byte first, so 0x1234 becomes
// 34 12. What follows the six bytes is the body.
TEST(PacketSchema, HeadIsLittleEndianAndShortInputIsRefused) {
    PacketHead head(0x1234, 0xFFFF, 1);
    EXPECT_EQ(head.ToArray(), (Bytes{0x34, 0x12, 0xFF, 0xFF, 0x01, 0x00}));

    Bytes bytes{0x65, 0x00, 0x03, 0x00, 0x02, 0x00, 0xAA, 0xBB};
    auto packet = PacketData::FromBytes(bytes);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->_head._id, 101);
    EXPECT_EQ(packet->_head._seq, 3);
    EXPECT_EQ(packet->_head._ack, 2);
    EXPECT_EQ(packet->_body, (Bytes{0xAA, 0xBB}));
    // Writing the parsed packet out again must give the same bytes, which ties reader and writer
    // together.
    EXPECT_EQ(packet->ToArray(), bytes);
    EXPECT_EQ(packet->Length(), 8u);

    // Five bytes are one short of a header and are refused; exactly six, below, are a valid packet
    // with an empty body.
    EXPECT_FALSE(PacketData::FromBytes(Bytes{1, 0, 2, 0, 3}));
    EXPECT_FALSE(PacketData::FromBytes(Bytes{}));
    auto bare = PacketData::FromBytes(Bytes{1, 0, 0, 0, 0, 0});
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->_body.empty());
}

TEST(PacketSchema, EmptyMessagesMakeBareHeads) {
    Packet::ClientPing ping;
    PacketData packet(PacketHead(Packet::CLIENT_PING, 7, 9), Encode(ping));
    EXPECT_EQ(packet.ToArray().size(), 6u);

    Packet::ScriptCallNtf call;  // buff absent
    EXPECT_TRUE(Encode(call).empty());
    // An unset field and one set to its default look the same on the wire, so the receiver cannot
    // tell them apart.
    call.set_buff("");  // set, but at its default
    EXPECT_TRUE(Encode(call).empty());
}

TEST(PacketSchema, FieldsAtTheirDefaultsAreNotWritten) {
    Packet::LoginAckReq ack;
    ack.set_isfirst(false);
    ack.set_zone(0);
    ack.set_ack(6);
    // 0x20 is field 4 as a varint (4 << 3). The other two fields hold false and 0 and leave no
    // bytes.
    EXPECT_EQ(Encode(ack), (Bytes{0x20, 0x06}));  // only tag 4

    ack.set_isfirst(true);
    ack.set_zone(3);
    // Fields go out by number, not in the order they were set: zone is field 2 (0x10), ack field 4
    // (0x20) and isfirst field 5 (0x28).
    EXPECT_EQ(Encode(ack), (Bytes{0x10, 0x03, 0x20, 0x06, 0x28, 0x01}));

    // Negative int32 is a plain ten-byte varint, not zigzag.
    Packet::QueueInfoSync queue;
    queue.set_waitnum(-1);
    // The value is widened to 64 bits first. Seven bits a byte make nine bytes of FF for 63 of
    // them and a final 01 for the last.
    EXPECT_EQ(Encode(queue), (Bytes{0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
}

TEST(PacketSchema, RepeatedMessagesAreSeparateRecords) {
    Packet::PlayerValuesSync sync;
    for (uint32_t k : {1u, 5u, 17u}) {
        auto* v = sync.add_values();
        v->set_key(k);
        v->set_value(100);
    }
    sync.set_source(2);
    // Each value is its own record: 0A for field 1, 04 for the length, then key and value. Key 17
    // shows as 0x11 and value 100 as 0x64; source follows as 10 02.
    Bytes expected{0x0A, 0x04, 0x08, 0x01, 0x10, 0x64, 0x0A, 0x04, 0x08, 0x05, 0x10, 0x64,
                   0x0A, 0x04, 0x08, 0x11, 0x10, 0x64, 0x10, 0x02};
    EXPECT_EQ(Encode(sync), expected);
}

// A newer server may send fields and enum values this client does not list. They must be kept,
// since the token is handed back to the server as it came.
TEST(PacketSchema, UnknownFieldsAndEnumValuesSurviveARoundTrip) {
    // LoginRep: errcode 42 (not a listed value), token { accid 7, tag 20 "x" }, tag 15 fixed32.
    Bytes wire{0x08, 0x2A,                                       // errcode = 42
               0x12, 0x06, 0x10, 0x07, 0xA2, 0x01, 0x01, 'x',   // token: accid 7, unknown tag 20
               0x7D, 0x01, 0x02, 0x03, 0x04};                    // unknown tag 15, fixed32
    auto rep = ProtobufSerializer::Deserialize<Packet::LoginRep>(wire);
    ASSERT_TRUE(rep);
    EXPECT_EQ(static_cast<int>(rep->errcode()), 42);
    EXPECT_EQ(rep->token().accid(), 7u);
    // The bytes match exactly because the unknown fields already stand behind the known ones,
    // which is where the library writes them.
    EXPECT_EQ(Encode(*rep), wire);

    // The token goes back to the server with its unknown field.
    Packet::LoginRolesReq roles;
    *roles.mutable_token() = rep->token();
    // Tag 20 with a length is 20 << 3 | 2 = 162, written as A2 01. It survives the copy into
    // another message, so the record keeps its length of 6.
    EXPECT_EQ(Encode(roles), (Bytes{0x0A, 0x06, 0x10, 0x07, 0xA2, 0x01, 0x01, 'x'}));
}

TEST(PacketSchema, UndecodableBodiesGiveNoneAndALogLine) {
    engine::ScopedLogCapture log;
    const std::vector<Bytes> bad = {
        {0x08},                    // varint cut short
        {0x12, 0x05, 0x10},        // length past the end
        {0x0F},                    // wire type 7
        {0x00, 0x01},              // field number 0
    };
    for (const Bytes& b : bad) {
        EXPECT_FALSE(ProtobufSerializer::Deserialize<Packet::LoginRep>(b)) << b.size();
    }
    // One line per bad body, so no failure is silent and none is logged twice.
    EXPECT_EQ(log->CountPart("Protobuf deserialize error "), bad.size());
    // Zero bytes are a valid message with every field at its default, not an error.
    EXPECT_TRUE(ProtobufSerializer::Deserialize<Packet::LoginRep>(Bytes{}));
}

// The library has one log handler for the program, installed by whichever
// of the packet serializer and the Lua protobuf modules comes first; the
// library's lines reach the engine log either way, and the serializer's error
// line still names them. Each order runs in a program of its own.
TEST(PacketSchemaDeathTest, LibraryLinesReachTheLogWhicheverUserComesFirst) {
    // This style starts the test program afresh for each child, so neither order finds a log
    // handler left by the other or by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs inside the child process. The parent sees only the exit code, so all four findings are
    // folded into it.
    auto run = [](bool luaFirst) {
        engine::ScopedLogCapture log;
        google::protobuf::FileDescriptorSet badName;
        // The byte FF never occurs in UTF-8, so parsing this file name makes the library complain
        // during pb.load.
        badName.add_file()->set_name("bad\xff.proto");
        auto lua = std::make_unique<engine::lua::LuaState>();
        auto openLua = [&] {
            lua->Start();
            lua->OpenNativeModules();
            lua->Set("bad", badName.SerializeAsString());
            lua->DoString("pb = require 'pb' pb.load(bad)");
        };
        if (luaFirst) openLua();
        // Token.signature, not UTF-8.
        bool refused = !ProtobufSerializer::Deserialize<Packet::Token>(Bytes{0x0A, 0x01, 0xFF});
        if (!luaFirst) openLua();
        // One line from each user's parse.
        bool packetWarned = false, schemaWarned = false;
        for (const auto& m : log->Messages(engine::LogType::Warning)) {
            // The prefix marks lines that came through the library's handler; the message type
            // named in each then tells whose parse caused it.
            if (m.rfind("protobuf: ", 0) != 0 || m.find("UTF-8 data when parsing") == std::string::npos) continue;
            packetWarned = packetWarned || m.find("Packet.Token") != std::string::npos;
            schemaWarned = schemaWarned || m.find("FileDescriptorProto") != std::string::npos;
        }
        bool named = false;
        for (const auto& m : log->Messages(engine::LogType::Error))
            named = named || (m.rfind("Protobuf deserialize error ", 0) == 0 && m.find("UTF-8") != std::string::npos);
        // The child's log would vanish with it, so it is copied to stderr, where a failing death
        // test shows it.
        for (const auto& m : log->Messages()) std::fprintf(stderr, "%s\n", m.c_str());
        // std::exit does not destroy local objects, so the Lua state is closed by hand first.
        lua.reset();
        std::exit(refused && packetWarned && schemaWarned && named ? 0 : 1);
    };
    EXPECT_EXIT(run(false), ::testing::ExitedWithCode(0), "") << "serializer first";
    EXPECT_EXIT(run(true), ::testing::ExitedWithCode(0), "") << "Lua modules first";
}

// Each id has one slot, taken by the handler built last. A destroyed handler clears the slot only
// if it still holds it.
TEST(PacketSchema, HandlerTableKeepsTheLatestAndForgetsTheDestroyed) {
    engine::ScopedLogCapture log;
    const uint16_t id = 240;
    auto first = std::make_unique<CountingHandler>(id);
    {
        CountingHandler second(id);
        EXPECT_TRUE(PacketHandlerFactory::Process(id, Bytes{1, 2}));
        // Packets are not shared out: once replaced, the older handler gets nothing.
        EXPECT_TRUE(first->bodies.empty());
        ASSERT_EQ(second.bodies.size(), 1u);
        EXPECT_EQ(second.bodies[0], (Bytes{1, 2}));
        // An older handler going away leaves the newer one in place.
        first.reset();
        EXPECT_EQ(PacketHandlerFactory::Find(id), &second);
    }
    // With the newer handler gone the slot is empty, so Process returns false and leaves a log
    // line.
    EXPECT_FALSE(PacketHandlerFactory::Process(id, Bytes{}));
    EXPECT_TRUE(log->Has(engine::LogType::Log, "[消息处理]消息未处理，消息ID = 240"));
}

// A packet is acknowledged when the step from seq to ack, taken modulo 65536, is at most 32767.
// The last two cases sit on either side of that limit.
TEST(PacketSchema, SerialComparisonAcrossTheWrap) {
    struct Case {
        uint16_t seq, ack;
        bool acked;
    };
    const Case cases[] = {
        {65534, 1, true},   // across the wrap
        {5, 40000, false},  // more than half the range ahead
        {10, 9, false},     // ack behind the queue
        {10, 10, true},
        {65535, 65535, true},
        {0, 32767, true},
        {0, 32768, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Net::IsAcked(c.seq, c.ack), c.acked) << c.seq << " " << c.ack;
}

// The dump of a login request shows its header but not its body, whether sent or received, while
// an ordinary packet is printed in full.
TEST(PacketSchema, DumpsHideSecretBodies) {
    engine::ScopedLogCapture log;
    Packet::LoginReq login;
    login.set_password("hunter2");
    PacketData secret(PacketHead(Packet::LOGIN_REQ, 1, 0), Encode(login));
    Net::PrintDataSend(secret.ToArray());
    Net::PrintDataRecv(secret.ToArray());
    for (const std::string& line : log->Messages()) {
        // Dumps print bytes as upper-case hex with spaces, so the password is searched for in that
        // form.
        EXPECT_EQ(line.find("68 75 6E"), std::string::npos) << line;  // "hun"
    }
    // The header line must still appear for both directions; otherwise the check above would pass
    // on an empty log.
    EXPECT_EQ(log->CountPart("消息ID:3, 消息序号:1, 确认序号:0"), 2u);

    log->Clear();
    PacketData plain(PacketHead(Packet::SCRIPTCALL_NTF, 2, 1), Bytes{0xAB});
    Net::PrintDataSend(plain.ToArray());
    // Length 7 is the six header bytes plus one of body, and AB at the end shows that this body is
    // printed.
    EXPECT_TRUE(log->HasPart("：[发送数据], 长度:7, 内容:65 00 02 00 01 00 AB "));
}
