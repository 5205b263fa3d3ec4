// A loaded asset handed to a script stays loaded while the script holds it.
#include <gtest/gtest.h>

#include <memory>

#include "LuaFixture.h"
#include "engine/content/TextAsset.h"
#include "engine/core/AssetHandle.h"

namespace {

class LuaAssets : public krel::test::LuaFixture {
protected:
    void TearDown() override {
        engine::AssetOwners::ResetForTests();
        LuaFixture::TearDown();
    }
};

TEST_F(LuaAssets, AScriptsReferenceHoldsTheAssetUntilItIsCollected) {
    lua->Module("Assets").Class<engine::TextAsset>("TextAsset").Property("text", &engine::TextAsset::text);
    std::weak_ptr<engine::TextAsset> watch;
    engine::TextAsset* raw = nullptr;
    {
        auto cached = std::make_shared<engine::TextAsset>("hello");
        engine::AssetOwners::Track(cached, {"words", "hello"});
        watch = cached;
        raw = cached.get();
        lua->Global().Function("Load", [raw] { return raw; });
        lua->DoString("kept = Load()");
    }  // the loader's cache lets go; only the script holds it now
    lua->Collect();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(Eval("return kept.text").ToString(), "hello");
    lua->DoString("kept = nil");
    lua->Collect();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
