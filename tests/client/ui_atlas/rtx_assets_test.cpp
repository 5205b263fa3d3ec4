// Rich-text assets through the registry: the name hash, a packed collector template registering and removing
// fonts, materials, sprite assets and gradients, and the loader's hold on the collector.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/ui/RuntimeAtlas/Rtx_AssetLoader.h"
#include "client/ui/RuntimeAtlas/RtxAssetsCollecter.h"
#include "client/ui/UIManager.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/MaterialReferenceManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using KrelGame::Runtime::Common::RtxAssetsCollecter;
using engine::MaterialReferenceManager;
namespace fs = std::filesystem;

// The hash starts at 0, and each character multiplies it by 33 and is then XORed in. For "ab": 97
// * 33 = 3201, and 3201 ^ 98 = 3299.
TEST(RtxNameHash, MatchesMarkupHash) {
    EXPECT_EQ(RtxAssetsCollecter::CalculateStringHashcode(""), 0);
    EXPECT_EQ(RtxAssetsCollecter::CalculateStringHashcode("a"), 97);
    EXPECT_EQ(RtxAssetsCollecter::CalculateStringHashcode("ab"), 3299);
    // Wraps in 32 bits; a character outside the basic plane counts as its two UTF-16 units.
    uint32_t h = 0;
    // Unsigned arithmetic makes the wrap well defined. The result is turned into a signed value
    // only for the comparison.
    for (char c : std::string("EmojiNoticeEmojiNotice")) h = h * 33u ^ uint8_t(c);
    EXPECT_EQ(RtxAssetsCollecter::CalculateStringHashcode("EmojiNoticeEmojiNotice"), int32_t(h));
    // The four UTF-8 bytes are one character, U+1F600, and UTF-16 writes it as the pair D83D DE00.
    // The hash therefore takes two steps, not one or four.
    uint32_t s = ((0u * 33u) ^ 0xD83Du) * 33u ^ 0xDE00u;
    EXPECT_EQ(RtxAssetsCollecter::CalculateStringHashcode("\xF0\x9F\x98\x80"), int32_t(s));
}

// Loads the two packed bundles for each test and starts with an empty registry, so the counts in
// the tests are exact.
class RtxCollector : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The registry is static, and entries left by another test would change the counts.
        MaterialReferenceManager::ResetForTests();
        // The component types and the asset reader are in place before a template is loaded, as
        // the packed collector has to be turned back into a component.
        RegisterUIComponents();
        engine::Prototype::InstallAssetReader();
        // The bundles lie next to the test program, so they are found through its own path and the
        // working directory does not matter.
        fs::path server = fs::read_symlink("/proc/self/exe").parent_path() / "rtx/server/Android";
        assets = engine::AssetBundle::LoadFromFile((server / "rtxassets.quorl3d").string());
        prefab = engine::AssetBundle::LoadFromFile((server / "rtxprefab.quorl3d").string());
        ASSERT_TRUE(assets && prefab);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even if an assertion in SetUp has failed, so either pointer may
        // still be null. The prefab bundle goes first, the reverse of the loading order.
        if (prefab) prefab->Unload(true);
        if (assets) assets->Unload(true);
        MaterialReferenceManager::ResetForTests();
        EngineFixture::TearDown();
    }
    engine::AssetBundle* assets = nullptr;
    engine::AssetBundle* prefab = nullptr;
};

TEST_F(RtxCollector, PackedTemplateRegistersAndRemovesUnderHashes) {
    auto* tpl = prefab->LoadAsset<engine::GameObject>("PreloadRtxAssets");
    ASSERT_NE(tpl, nullptr) << ::testing::PrintToString(log->Messages());
    engine::GameObject* go = engine::Instantiate(tpl);
    auto* collector = go->GetComponent<RtxAssetsCollecter>();
    ASSERT_NE(collector, nullptr);
    ASSERT_TRUE(collector->cachedFontAssets);
    EXPECT_EQ(collector->cachedFontAssets->size(), 2u);  // the null entry is kept and skipped
    Rtx_AssetLoader::m_rtxAssetsCollector = collector;
    // Neither creating the instance nor storing it in the loader registers anything. That happens
    // in the step below.
    EXPECT_EQ(MaterialReferenceManager::Count(), 0u);  // registration waits for the start

    Step();
    auto hash = &RtxAssetsCollecter::CalculateStringHashcode;
    engine::RichFontAsset* font = RtxAssetsCollecter::GetFontByName("TitleFont");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->hashCode(), hash("TitleFont"));
    // The list has two entries but only one hash, because the null entry produces none.
    ASSERT_EQ(collector->cachedFontHash.size(), 1u);
    EXPECT_EQ(collector->cachedFontHash[0].fontHash, hash("TitleFont"));
    // A font is recorded together with the hash of its material, so that both can be removed
    // later.
    EXPECT_EQ(collector->cachedFontHash[0].fontMatHash, hash("TitleFontMat"));
    engine::Material* mat = RtxAssetsCollecter::GetFontMaterialByName("TitleFontMat");
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->name(), "TitleFontMat");
    engine::RichSpriteAsset* sprites = RtxAssetsCollecter::GetSpriteAssetByName("EmojiIcons");
    ASSERT_NE(sprites, nullptr);
    ASSERT_NE(sprites->FindCharacter("wink"), nullptr);
    EXPECT_EQ(sprites->FindCharacter("wink")->unicode, 65u);
    EXPECT_EQ(sprites->FindCharacter("frown"), nullptr);
    // The gradient is looked up in the registry directly, by the same hash of its name.
    engine::RichColorGradient* gold = MaterialReferenceManager::TryGetColorGradientPreset(hash("GoldFade"));
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->topRight, engine::Color(1, 1, 0, 1));
    EXPECT_EQ(collector->cachedGradientHash, std::vector<int32_t>{hash("GoldFade")});

    engine::GameObject::DestroyImmediate(go);
    // Destroying the collector takes out what it registered: font, material, sprite asset and
    // gradient.
    EXPECT_EQ(MaterialReferenceManager::Count(), 0u);
    EXPECT_EQ(RtxAssetsCollecter::GetSpriteAssetByName("EmojiIcons"), nullptr);
    // The loader's reference notices that the object is gone and does not keep a dangling pointer.
    EXPECT_FALSE(Rtx_AssetLoader::m_rtxAssetsCollector);
}

TEST_F(RtxCollector, MissingListsRegisterNothingAndKeysSurviveRemoval) {
    auto* go = engine::GameObject::Create("Rtx");
    auto* c = go->AddComponent<RtxAssetsCollecter>();
    // LoadAsset returns a plain pointer, while a handle needs shared ownership, so the owner is
    // looked up and cast to the concrete type.
    auto emoji = std::dynamic_pointer_cast<engine::RichSpriteAsset>(
        engine::AssetOwners::Find(assets->LoadAsset<engine::RichSpriteAsset>("EmojiIcons")));
    ASSERT_TRUE(emoji);
    // The lists are optional values. Only this one is created, so the others are missing
    // altogether, which is not the same as empty.
    c->cachedSpriteAssets.emplace();
    c->cachedSpriteAssets->push_back(engine::AssetHandle<engine::RichSpriteAsset>(emoji));
    Step();
    EXPECT_EQ(MaterialReferenceManager::Count(), 1u);
    c->RemoveProjectRtxAsset();
    EXPECT_EQ(MaterialReferenceManager::Count(), 0u);
    // Removal takes the asset out of the registry but keeps the recorded hash in the collector.
    EXPECT_EQ(c->cachedSpriteHash.size(), 1u);
    // Destruction runs after a removal by hand, so it meets hashes whose entries are already gone.
    engine::GameObject::DestroyImmediate(go);
}

}  // namespace
