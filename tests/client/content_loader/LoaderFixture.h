#pragma once
// The loader over packed content: the pack's packaged folder copied into the module's packaged folder, the file
// table and manifest read, frames stepped on the virtual clock.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/client/content_bundle/BundleFixture.h"

namespace loadertest {
namespace fs = std::filesystem;
using namespace KrelGame::AssetBundleModule;
using bundletest::BundleFixture;

inline fs::path PackOutput(const std::string& pack) {
    return fs::read_symlink("/proc/self/exe").parent_path() / pack;
}

class LoaderLocator : public bundletest::TestLocator {
public:
    bool CacheAllUsedAssets() override { return cacheAllUsed; }
    void OnResourceLoadError(const std::string& reason) override { errors.push_back(reason); }
    bool cacheAllUsed = true;
    std::vector<std::string> errors;
};

class LoaderFixture : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        auto mine = std::make_shared<LoaderLocator>();
        mine->config = locator->config;
        mine->downloadPath = locator->downloadPath;
        locator = mine;
        loaderLocator = mine.get();
        DeviceRating::DelayRemoveTime = 0;
    }

    // Copies the pack's packaged folder, initialises the module and reads the manifest.
    // `edit` runs on the copied folders before the module starts.
    void Start(const std::string& pack = "plain", int32_t xorKey = 0, const std::function<void()>& edit = {}) {
        fs::copy(PackOutput(pack) / "packaged", root.path() / "packaged",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy(PackOutput(pack) / "server", root.path() / "server",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (edit) edit();
        locator->config->XORKey = xorKey;
        // Encoded packs keep their copies under internal names, listed for a configured key.
        if (xorKey != 0) locator->config->DESKey = pack;
        ASSERT_TRUE(InitializeAndWait());
        loader = AssetBundleManager::loader.get();
        ASSERT_NE(loader, nullptr);
        loader->LoadManifestAsset();
    }

    // Steps frames until nothing loads.
    void Settle() { ASSERT_TRUE(StepUntil([this] { return !loader->IsLoadingAB(); })); }

    // An asynchronous bundle load run to its end; the record it answered (null when it failed).
    std::shared_ptr<LoadedAB> Load(const std::string& bundle, const std::string& key = std::string(Root()),
                                   LoadedABType type = LoadedABType::NONE) {
        std::shared_ptr<LoadedAB> got;
        bool called = false;
        loader->LoadAssetBundle(bundle, key, type, [&](std::shared_ptr<LoadedAB> r) {
            got = std::move(r);
            called = true;
        });
        EXPECT_TRUE(StepUntil([&] { return called; }));
        Settle();
        return got;
    }

    static std::string_view Root() { return AssetBundleLoader::RootReference; }
    bool Loaded(const std::string& name) const { return loader->FindLoaded(name) != nullptr; }

    AssetBundleLoader* loader = nullptr;
    LoaderLocator* loaderLocator = nullptr;
};

}  // namespace loadertest
