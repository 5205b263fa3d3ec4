/*
 * Builds a manifest of bundles and their dependencies, checks the direct and the computed lists,
 * and sends it through JSON and back. A second test feeds the JSON reader texts that it must
 * refuse with a message.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetBundleManifest.h"

using engine::AssetBundleManifest;

TEST(AssetBundleManifest, ComputesAllDependenciesAndRoundTrips) {
    AssetBundleManifest m;
    m.AddBundle("ui_main.quorl3d", {"common.quorl3d", "text.quorl3d.hd"}, "h1");
    m.AddBundle("common.quorl3d", {"base.quorl3d"});
    m.AddBundle("base.quorl3d", {"common.quorl3d"});  // a cycle is cut, not followed
    m.AddBundle("text.quorl3d.hd", {}, "", "hd");
    m.AddBundle("text.quorl3d.sd", {}, "", "sd");
    m.ComputeAllDependencies();
    // Only common and text.quorl3d.hd are named directly; base is reached through common. The
    // expected list is in name order, not in the order of discovery.
    EXPECT_EQ(m.GetAllDependencies("ui_main.quorl3d"),
              (std::vector<std::string>{"base.quorl3d", "common.quorl3d", "text.quorl3d.hd"}));
    // The cycle leads from common to base and back, yet common does not appear in its own list.
    EXPECT_EQ(m.GetAllDependencies("common.quorl3d"), std::vector<std::string>{"base.quorl3d"});
    EXPECT_EQ(m.GetAllAssetBundlesWithVariant(), (std::vector<std::string>{"text.quorl3d.hd", "text.quorl3d.sd"}));
    EXPECT_TRUE(m.GetDirectDependencies("unknown").empty());

    std::string error;
    auto back = AssetBundleManifest::FromJson(m.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->GetAllAssetBundles(), m.GetAllAssetBundles());
    EXPECT_EQ(back->GetDirectDependencies("ui_main.quorl3d"), m.GetDirectDependencies("ui_main.quorl3d"));
    // The manifest read back answers this without another call to ComputeAllDependencies.
    EXPECT_EQ(back->GetAllDependencies("ui_main.quorl3d"), m.GetAllDependencies("ui_main.quorl3d"));
    EXPECT_EQ(back->GetAssetBundleHash("ui_main.quorl3d"), "h1");
    EXPECT_EQ(back->Find("text.quorl3d.sd")->variant, "sd");
}

TEST(AssetBundleManifest, RefusesTextsThatAreNotManifests) {
    // From the fifth text on the format name is right, so each is refused for one fault of its
    // own: version 2, bundles as an object, an empty name, the name "a" twice, a number as
    // dependency, a number as hash.
    const char* bad[] = {
        "", "[]", "not json", R"({"bundles":[]})",
        R"({"format":"krel-bundle-manifest","version":2,"bundles":[]})",
        R"({"format":"krel-bundle-manifest","version":1,"bundles":{}})",
        R"({"format":"krel-bundle-manifest","version":1,"bundles":[{"name":""}]})",
        R"({"format":"krel-bundle-manifest","version":1,"bundles":[{"name":"a"},{"name":"a"}]})",
        R"({"format":"krel-bundle-manifest","version":1,"bundles":[{"name":"a","dependencies":[1]}]})",
        R"({"format":"krel-bundle-manifest","version":1,"bundles":[{"name":"a","hash":5}]})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(AssetBundleManifest::FromJson(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
