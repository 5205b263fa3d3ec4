/*
 * Builds bundles in memory, damages chosen bytes, and checks that the reader opens the good ones
 * and refuses the rest with a fitting message. The tests reach into the bytes by fixed offsets:
 * version at 8, index size at 16, index checksum at 24, index from 28, so a change of layout has
 * to be followed here. Where the parser behind the checksum is the target, the checksum is
 * repaired after the damage. The last test also sends the same bytes through AssetBundle and
 * expects both ways of opening to agree.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "ContentFixture.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/BundleArchiveWriter.h"
#include "engine/content/ClassIds.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"

using namespace engine;
using content_test::TempDir;

namespace {

// The five entries get the indexes 0 to 4 in the order they are added, and the tests rely on that
// order. The index returned for the atlas, 2, is handed on as the parent of the icon at 3.
std::vector<uint8_t> SampleBundle() {
    BundleArchiveWriter w("ui_main.quorl3d");
    w.Add("Main.lua", ClassId::TextAsset, std::string_view("print('hi')"));
    w.Add("empty.txt", ClassId::TextAsset, std::string_view(""));
    int32_t tex = w.Add("atlas", ClassId::Texture2D, content_test::MakePng(4, 4, [](int, int) {
                            return content_test::Rgba{1, 2, 3, 255};
                        }));
    w.Add("icon", ClassId::Sprite, std::string_view(R"({"rect":[0,0,2,2]})"), tex);
    w.Add("mat", ClassId::Material, std::string_view(R"({"shader":"unlit"})"));
    return w.ToBytes();
}

// Recomputes the stored CRC over the index bytes alone; header and data do not enter into it. The
// caller must pass at least the 28 header bytes, because the index size is read from offset 16
// first.
void FixIndexCrc(std::vector<uint8_t>& b) {
    uint64_t indexSize = 0;
    std::memcpy(&indexSize, b.data() + 16, 8);
    // An index said to run past the end cannot be summed, so the old checksum stays.
    if (28 + indexSize > b.size()) return;
    uint32_t crc = uint32_t(crc32(0L, b.data() + 28, uInt(indexSize)));
    std::memcpy(b.data() + 24, &crc, 4);
}

}  // namespace

TEST(BundleArchive, RoundTripsThroughFileAndMemory) {
    TempDir dir;
    auto bytes = SampleBundle();
    // A copy may be stored under any file name; the bundle keeps its own.
    content_test::WriteFile(dir.path() / "7f3a9c", bytes);
    std::string error;
    // Round 0 opens the bytes in memory and round 1 the file; both must give the same contents.
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
        auto a = fromFile ? BundleArchive::OpenFile(dir / "7f3a9c", error) : BundleArchive::OpenMemory(bytes, error);
        ASSERT_TRUE(a) << error;
        EXPECT_EQ(a->name(), "ui_main.quorl3d");
        EXPECT_FALSE(a->holdsScenes());
        ASSERT_EQ(a->entries().size(), 5u);
        EXPECT_EQ(a->entries()[3].name, "icon");
        EXPECT_EQ(a->entries()[3].classId, ClassId::Sprite);
        EXPECT_EQ(a->entries()[3].parent, 2);
        std::string text;
        ASSERT_TRUE(a->Read(0, text, error));
        EXPECT_EQ(text, "print('hi')");
        ASSERT_TRUE(a->Read(1, text, error));
        EXPECT_EQ(text, "");
        // Names compare without case, with or without their extension.
        EXPECT_EQ(a->Find("main.LUA"), 0u);
        EXPECT_EQ(a->Find("MAIN"), 0u);
        EXPECT_FALSE(a->Find("missing").has_value());
        EXPECT_FALSE(a->Read(99, text, error));
    }
}

TEST(BundleArchive, SceneFlagIsRecorded) {
    BundleArchiveWriter w("scene_town.quorl3d");
    w.SetHoldsScenes(true);
    w.Add("Town", ClassId::SceneAsset, std::string_view("{}"));
    std::string error;
    auto a = BundleArchive::OpenMemory(w.ToBytes(), error);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->holdsScenes());
}

TEST(BundleArchive, RefusesForeignTruncatedAndCorruptFiles) {
    auto good = SampleBundle();
    uint64_t indexSize = 0;
    std::memcpy(&indexSize, good.data() + 16, 8);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> mutate;
        const char* expect;
    };
    // The expected text pins down which check refuses the file, not just that it is refused.
    // Cutting three bytes off the end leaves header and index whole, so the range check on the
    // entries has to catch it. The bit flipped at 40 lies inside the bundle name, and the checksum
    // is left stale on purpose.
    std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }, "not a bundle"},
        {"foreign", [](auto& b) { b = content_test::MakePng(1, 1, [](int, int) { return content_test::Rgba{}; }); },
         "not a bundle"},
        {"short header", [](auto& b) { b.resize(20); }, "not a bundle"},
        {"newer version", [](auto& b) { b[8] = 9; }, "version"},
        {"index cut", [&](auto& b) { b.resize(28 + indexSize / 2); }, "truncated"},
        {"data cut", [](auto& b) { b.resize(b.size() - 3); }, "outside the file"},
        {"index byte flipped", [](auto& b) { b[40] ^= 0x10; }, "checksum"},
        {"huge index size", [](auto& b) { std::memset(b.data() + 16, 0xFF, 8); }, "too large"},
        {"huge name length",
         [](auto& b) {
             // The index opens with the 4-byte length of the bundle name, which becomes
             // 0xFFFFFFFF. Without the repair that follows, the checksum would refuse the file
             // before the length is looked at.
             std::memset(b.data() + 28, 0xFF, 4);
             FixIndexCrc(b);
         },
         "malformed"},
        {"huge entry count",
         [](auto& b) {
             uint32_t nameLen;
             std::memcpy(&nameLen, b.data() + 28, 4);
             // The entry count follows the name: for the 15 characters of ui_main.quorl3d it sits
             // at 32 + 15 = 47.
             std::memset(b.data() + 32 + nameLen, 0xFF, 4);
             FixIndexCrc(b);
         },
         "malformed"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        auto bytes = good;
        c.mutate(bytes);
        std::string error;
        EXPECT_FALSE(BundleArchive::OpenMemory(bytes, error)) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
        content_test::WriteFile(dir.path() / "b", bytes);
        // Emptied so that the file pass cannot succeed on the message left by the memory pass.
        error.clear();
        EXPECT_FALSE(BundleArchive::OpenFile(dir / "b", error)) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << " (file): " << error;
    }
    std::string error;
    EXPECT_FALSE(BundleArchive::OpenFile(dir / "missing", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(BundleArchive, EntryOffsetsBeyondTheDataAreRefused) {
    // A well-formed index (valid checksum) whose entry claims more bytes than the file holds.
    BundleArchiveWriter w("x.quorl3d");
    w.Add("a", ClassId::TextAsset, std::string_view("abc"));
    auto bytes = w.ToBytes();
    uint32_t nameLen;
    std::memcpy(&nameLen, bytes.data() + 28, 4);
    // With the 9 characters of x.quorl3d the first entry starts at 28 + 4 + 9 + 4 = 45. Its size
    // field comes after a 4-byte name length, the one-character name and 16 more bytes, at 66.
    size_t entry = 28 + 4 + nameLen + 4;
    size_t sizeField = entry + 4 + 1 + 4 + 4 + 8;
    // This is 2^64 - 2, so adding an offset of 2 or more wraps round to a small number. The
    // refusal must therefore not depend on a plain sum of offset and size.
    uint64_t huge = ~0ull - 1;
    std::memcpy(bytes.data() + sizeField, &huge, 8);
    FixIndexCrc(bytes);
    std::string error;
    EXPECT_FALSE(BundleArchive::OpenMemory(bytes, error));
    EXPECT_NE(error.find("outside the file"), std::string::npos) << error;
}

// A few hundred mutated files: truncations, flipped bytes and huge lengths (with the checksum repaired so the
// parser itself is exercised). Nothing may crash or read out of bounds; opened ones must load or refuse assets.
TEST(BundleArchive, MutatedInputsNeverCrash) {
    ScopedLogCapture capture;
    auto good = SampleBundle();
    // The fixed seed makes the generator repeat its raw numbers on each run, so a failing round
    // can be run again.
    std::mt19937 rng(1234);
    TempDir dir;
    int opened = 0;
    for (int i = 0; i < 400; ++i) {
        auto b = good;
        switch (i % 4) {
            case 0:
                b.resize(std::uniform_int_distribution<size_t>(0, good.size())(rng));
                break;
            case 1:
                // XOR with 1 to 255 is never a no-op, so each hit alters its byte. The checksum is
                // not repaired here, which leaves refusing a damaged index to the checksum.
                for (int k = 0; k < 1 + i % 5; ++k) b[std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng)] ^= uint8_t(1 + rng() % 255);
                break;
            case 2: {
                // Starting at 28 spares the header, so the index size that the checksum repair
                // reads is still the true one. Stopping 8 bytes before the end keeps the write
                // inside the buffer.
                size_t at = std::uniform_int_distribution<size_t>(28, b.size() - 8)(rng);
                uint64_t v = (i % 8 == 2) ? ~0ull : (1ull << (rng() % 63));
                std::memcpy(b.data() + at, &v, 4 + 4 * (i % 2));
                FixIndexCrc(b);
                break;
            }
            default:
                for (int k = 0; k < 3; ++k) b[std::uniform_int_distribution<size_t>(28, b.size() - 1)(rng)] = uint8_t(rng());
                FixIndexCrc(b);
                break;
        }
        std::string error;
        auto archive = BundleArchive::OpenMemory(b, error);
        if (!archive) {
            EXPECT_FALSE(error.empty());
        }
        content_test::WriteFile(dir.path() / "m.quorl3d", b);
        // Odd rounds go through the file and even ones through memory, while the archive above is
        // opened from memory in both.
        AssetBundle* bundle = (i % 2) ? AssetBundle::LoadFromFile(dir / "m.quorl3d") : AssetBundle::LoadFromMemory(b);
        EXPECT_EQ(bundle != nullptr, archive != nullptr);
        if (bundle) {
            ++opened;
            for (Object* o : bundle->LoadAllAssets()) EXPECT_NE(o, nullptr);
            for (const auto& n : bundle->GetAllAssetNames()) bundle->LoadAssetWithSubAssets(n);
            // Unloading in each round is what lets the list of loaded bundles be empty at the end.
            bundle->Unload(true);
        }
    }
    // If no mutated file opened, the asset loading above would never have run and the test would
    // prove little.
    EXPECT_GT(opened, 0);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}
