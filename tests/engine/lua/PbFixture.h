/*
 * Lets tests compare what Lua code encodes or decodes with what libprotobuf makes of the same
 * schemas. SetUp hands the schema bytes to Lua and then builds the pool from those same bytes, so
 * both sides work from one definition. Tests create native messages by type name or from text
 * format, and collect Lua-side mismatches through check and Failures.
 */
#pragma once
// A Lua state with the native modules, the descriptor sets compiled at build
// time (as Lua strings `schemas` and `descriptor_set`) and the same schemas in
// a libprotobuf pool, for checking wire bytes both ways.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "LuaFixture.h"

namespace krel::test {

namespace gp = google::protobuf;

inline std::string ReadFile(const std::string& path) {
    // Binary mode keeps the descriptor bytes unchanged on platforms that translate line ends. An
    // unreadable file records a failure and yields an empty string.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Hex(const std::string& bytes) {
    std::string out;
    // Room for two digits, a space and the terminating zero. The bytes are read as unsigned char,
    // so 0xFF prints as "FF" and is not sign-extended.
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

class PbFixture : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        lua->OpenNativeModules();
        schemas = ReadFile(std::string(KREL_PB_SETS) + "/schemas.pb");
        lua->Set("schemas", schemas);
        lua->Set("descriptor_set", ReadFile(std::string(KREL_PB_SETS) + "/descriptor.pb"));
        lua->Set("scripts_dir", std::string(KREL_PB_SCRIPTS));
        lua->Set("protos_dir", std::string(KREL_PB_PROTOS));
        // deepeq returns false plus the path of the first difference: {x=1} against {x=2} gives
        // "value.x: 1 vs 2". Its second loop finds keys that exist only in b. raises returns the
        // error text, or nil if the call succeeded.
        lua->DoString(R"(
            function deepeq(a, b, path)
              path = path or "value"
              if type(a) ~= type(b) then return false, path .. ": " .. tostring(a) .. " vs " .. tostring(b) end
              if type(a) ~= "table" then
                if a == b then return true end
                return false, path .. ": " .. tostring(a) .. " vs " .. tostring(b)
              end
              for k, v in pairs(a) do
                local ok, why = deepeq(v, b[k], path .. "." .. tostring(k))
                if not ok then return false, why end
              end
              for k, v in pairs(b) do
                if a[k] == nil then return false, path .. "." .. tostring(k) .. ": missing" end
              end
              return true
            end
            -- Collects failed checks of a table of cases; the test reports them.
            failures = {}
            function check(name, ok, why)
              if not ok then failures[#failures + 1] = name .. (why and (": " .. tostring(why)) or "") end
            end
            function raises(f, ...)
              local ok, err = pcall(f, ...)
              if ok then return nil end
              return tostring(err)
            end
        )");
        gp::FileDescriptorSet set;
        ASSERT_TRUE(set.ParseFromString(schemas));
        // BuildFile needs a file's imports in the pool already, so the set must list dependencies
        // first. A fatal failure here keeps the test body from running.
        for (const auto& f : set.file()) ASSERT_NE(pool.BuildFile(f), nullptr) << f.name();
    }

    // The failures collected by `check` since the last call, one per line.
    std::string Failures() {
        // Reads and empties the list in one chunk, so a failure is reported once. With no failures
        // the result is an empty string.
        std::string out = lua->DoStringResults("local t = failures; failures = {}; return table.concat(t, '\\n')")[0].ToString();
        return out;
    }

    std::unique_ptr<gp::Message> Message(const std::string& type) {
        const gp::Descriptor* d = pool.FindMessageTypeByName(type);
        EXPECT_NE(d, nullptr) << type;
        // The prototype stays with the factory; New makes a separate message that the caller owns.
        // It must be destroyed before the fixture's factory and pool.
        return std::unique_ptr<gp::Message>(factory.GetPrototype(d)->New());
    }

    std::unique_ptr<gp::Message> FromText(const std::string& type, const std::string& text) {
        auto m = Message(type);
        EXPECT_TRUE(gp::TextFormat::ParseFromString(text, m.get())) << text;
        return m;
    }

    // Compares field by field, not by encoded bytes, so field order on the wire does not matter.
    // Both messages should come from this fixture's pool.
    static bool Equal(const gp::Message& a, const gp::Message& b) { return gp::util::MessageDifferencer::Equals(a, b); }

    std::string schemas;
    gp::DescriptorPool pool;
    // Declared after the pool it points to, so it is built later and destroyed earlier.
    gp::DynamicMessageFactory factory{&pool};
};

}  // namespace krel::test
