// The assets holder read from a template, and its copy.
#include <gtest/gtest.h>

#include <string>

#include "client/scene/AssetsHolder.h"
#include "engine/content/PngWriter.h"
#include "engine/content/Resources.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

class AssetsHolderTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The asset reader and the component type are set up before the first Load, so that the
        // type name and the asset references in the template can be resolved.
        engine::Prototype::InstallAssetReader();
        AssetsHolder::RegisterComponent();
        for (const char* name : {"Img/a.png", "Img/b.png"}) {
            engine::Texture2D tex(2, 2);
            std::string error;
            // Write first puts an empty file in place and its result is the path that the 2 by 2
            // image is then written to.
            ASSERT_TRUE(engine::PngWriter::WriteFile(dir.Write(name, ""), tex, error)) << error;
        }
        // The null in the middle is deliberate: it must keep its slot, so the list has three
        // entries and Img/b stays at index 2.
        dir.Write("Holder.prefab", R"({"format": "krel-template", "version": 1, "root": {"id": 1, "name": "Holder",
            "components": [{"type": "AssetsHolder", "id": 2, "fields": {
                "Asset": [{"asset": "Img/a"}, null, {"asset": "Img/b"}]}}]}})");
        engine::Resources::SetRoot(dir.str());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Resources::SetRoot("");
    }
    krel::test::TempDir dir;
};

TEST_F(AssetsHolderTest, KeepsTheListedAssetsAndAnswersByIndexTypeAndName) {
    auto* prefab = engine::Resources::Load<engine::GameObject>("Holder");
    ASSERT_NE(prefab, nullptr);
    // The same checks run on the loaded template and on a copy of it, so instantiating has to
    // carry the list over.
    for (engine::GameObject* go : {prefab, engine::Instantiate(prefab)}) {
        auto* holder = go->GetComponent<AssetsHolder>();
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->Asset.size(), 3u);
        ASSERT_NE(holder->GetAsset<engine::Texture2D>(0), nullptr);
        EXPECT_EQ(holder->GetAsset(0)->name(), "a");
        EXPECT_EQ(holder->GetAsset<engine::Sprite>(0), nullptr);  // not of that type
        // Index 1 is the null entry, 3 is one past the end and -1 lies before the start; these
        // give null alike.
        EXPECT_EQ(holder->GetAsset(1), nullptr);
        EXPECT_EQ(holder->GetAsset(3), nullptr);
        EXPECT_EQ(holder->GetAsset(-1), nullptr);
        // The null in slot 1 must not stop the search, as "b" comes after it.
        EXPECT_EQ(holder->GetAssetByName("b"), holder->GetAsset(2));
        EXPECT_EQ(holder->GetAssetByName("c"), nullptr);
    }
}

}  // namespace
