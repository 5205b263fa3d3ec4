/*
 * Loads a bundle packed during the build and checks that its first entry is a GameObject.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/AssetBundle.h"
#include "engine/content/ClassIds.h"

// The content this folder's CMakeLists.txt packs at build time lands beside this program.
TEST(KrelPack, BuildTimeContentLoads) {
    // The path comes from the running executable, not the working directory, so the test can be
    // started from any folder.
    auto packed = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "packed";
    ASSERT_TRUE(std::filesystem::exists(packed / "server/Android/FileList.json"));
    ASSERT_TRUE(std::filesystem::exists(packed / "packaged/Android/lua_64.quorl3d"));
    auto* b = engine::AssetBundle::LoadFromFile((packed / "server/Android/hello.quorl3d").string());
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->LoadAsset("Hello"));
    EXPECT_EQ(b->archive().entries()[0].classId, engine::ClassId::GameObject);
    b->Unload(true);
}
