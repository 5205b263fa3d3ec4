#include <gtest/gtest.h>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/utilities/KrelConsole.h"
#include "engine/core/Log.h"

using namespace KrelGame::Utilities;
using KrelGame::AssetBundleModule::AssetBundleDefine;
using engine::LogType;

namespace {
constexpr LogEnumType Bits(int v) { return static_cast<LogEnumType>(v); }

// Modules touched by a test are switched off again so that tests sharing a
// process see the table as it is at start.
struct ConsoleFixture : ::testing::Test {
    void TearDown() override {
        for (const char* m : {"AssetBundleModule", "m1", "m2"}) KrelConsole::DisableAll(m);
        KrelConsole::Disable("default", LogEnumType::Info);
        KrelConsole::Disable("default", LogEnumType::Warning);
        KrelConsole::Enable("default", LogEnumType::Error | LogEnumType::Exception);
    }
};
}  // namespace

TEST_F(ConsoleFixture, DefaultModuleShowsOnlyErrorsAndExceptionsAtStart) {
    engine::ScopedLogCapture cap;
    KrelConsole::Log("info");
    KrelConsole::LogWarning("warn");
    KrelConsole::LogError("err");
    KrelConsole::LogFormat("info {0}", 1);
    KrelConsole::LogWarningFormat("warn {0}", 2);
    KrelConsole::LogErrorFormat("err {0} {1}", 3, "x");
    KrelConsole::LogException(std::runtime_error("boom"));
    EXPECT_EQ(cap->Count(LogType::Log), 0u);
    EXPECT_EQ(cap->Count(LogType::Warning), 0u);
    EXPECT_TRUE(cap->Has(LogType::Error, "err"));
    EXPECT_TRUE(cap->Has(LogType::Error, "err 3 x"));
    EXPECT_TRUE(cap->Has(LogType::Exception, "boom"));
    EXPECT_EQ(cap->Entries().size(), 3u);
}

TEST_F(ConsoleFixture, IsLogEnabledNeedsEveryBit) {
    struct Row {
        const char* module;
        int bits;
        bool enabled;
    };
    const Row rows[] = {
        {"default", 12, true},   {"default", 4, true},  {"default", 8, true},
        {"default", 13, false},  {"default", 1, false}, {"default", 0, true},
        {"", 0, false},          {"", 4, false},        {"unknown", 0, true},
        {"unknown", 4, false},   {"Default", 4, false},  // names compare exactly
    };
    for (const auto& r : rows) {
        EXPECT_EQ(KrelConsole::IsLogEnabled(r.module, Bits(r.bits)), r.enabled) << r.module << " " << r.bits;
    }
}

TEST_F(ConsoleFixture, EnableAndDisableChangeOnlyWhatTheyName) {
    // Not all of the bits 2 and 4 are on: nothing is cleared.
    KrelConsole::Disable("default", Bits(6));
    EXPECT_TRUE(KrelConsole::IsLogEnabled("default", Bits(12)));
    KrelConsole::Disable("default", LogEnumType::Error);
    EXPECT_FALSE(KrelConsole::IsLogEnabled("default", LogEnumType::Error));
    EXPECT_TRUE(KrelConsole::IsLogEnabled("default", LogEnumType::Exception));

    KrelConsole::Enable("m1", {LogEnumType::Info, LogEnumType::Warning});
    EXPECT_TRUE(KrelConsole::IsLogEnabled("m1", Bits(3)));
    EXPECT_FALSE(KrelConsole::IsLogEnabled("m1", LogEnumType::Error));
    KrelConsole::Disable("m1", {LogEnumType::Info});
    EXPECT_FALSE(KrelConsole::IsLogEnabled("m1", LogEnumType::Info));
    EXPECT_TRUE(KrelConsole::IsLogEnabled("m1", LogEnumType::Warning));

    KrelConsole::EnableAll("m2");
    EXPECT_TRUE(KrelConsole::IsLogEnabled("m2", Bits(15)));
    KrelConsole::DisableAll("m2");
    EXPECT_FALSE(KrelConsole::IsLogEnabled("m2", LogEnumType::Info));
    EXPECT_TRUE(KrelConsole::IsLogEnabled("m2", Bits(0)));  // entry kept at 0

    KrelConsole::Enable("", LogEnumType::Info);
    EXPECT_FALSE(KrelConsole::IsLogEnabled("", LogEnumType::Info));
}

TEST_F(ConsoleFixture, ModuleLinesPassOnlyWhenSwitchedOn) {
    engine::ScopedLogCapture cap;
    AssetBundleDefine::Log(LogEnumType::Error, "x");
    AssetBundleDefine::LogFormat(LogEnumType::Error, "load {0}", "a.quorl3d");
    EXPECT_TRUE(cap->Entries().empty());

    KrelConsole::Enable("AssetBundleModule", LogEnumType::Error);
    AssetBundleDefine::Log(LogEnumType::Error, "x");
    AssetBundleDefine::LogFormat(LogEnumType::Error, "load {0}", "a.quorl3d");
    AssetBundleDefine::Log(LogEnumType::Info, "not on");
    EXPECT_TRUE(cap->Has(LogType::Error, "x"));
    EXPECT_TRUE(cap->Has(LogType::Error, "load a.quorl3d"));
    EXPECT_EQ(cap->Entries().size(), 2u);
}

TEST_F(ConsoleFixture, SeverityPicksTheLineKindAndOnlySingleLineKindsWrite) {
    KrelConsole::EnableAll("m1");
    struct Ctx : engine::LogContext {
        std::string LogName() const override { return "Hero"; }
    } ctx;
    engine::ScopedLogCapture cap;
    KrelConsole::LogModule("m1", LogEnumType::Info, "i");
    KrelConsole::LogModule("m1", LogEnumType::Warning, "w");
    KrelConsole::LogModule("m1", LogEnumType::Error, "e", &ctx);
    KrelConsole::LogModule("m1", LogEnumType::Exception, "x");  // enabled, yet no line form
    KrelConsole::LogModule("m1", Bits(3), "mix");
    KrelConsole::LogModuleFormat("m1", LogEnumType::Warning, &ctx, "{0}-{1}", 7, true);
    // "default" has exceptions on, but a module line of that kind writes nothing.
    KrelConsole::LogModule("default", LogEnumType::Exception, "x");

    const auto entries = cap->Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].type, LogType::Log);
    EXPECT_EQ(entries[1].type, LogType::Warning);
    EXPECT_EQ(entries[2].type, LogType::Error);
    EXPECT_EQ(entries[2].context, "Hero");
    EXPECT_EQ(entries[3].message, "7-True");
    EXPECT_EQ(entries[3].context, "Hero");
}

TEST_F(ConsoleFixture, EngineTypeFormIsGatedAsPlainLine) {
    engine::ScopedLogCapture cap;
    KrelConsole::LogFormat(LogType::Error, nullptr, "a{0}", 1);
    EXPECT_TRUE(cap->Entries().empty());
    KrelConsole::Enable("default", LogEnumType::Info);
    KrelConsole::LogFormat(LogType::Error, nullptr, "a{0}", 1);
    EXPECT_TRUE(cap->Has(LogType::Error, "a1"));
}
