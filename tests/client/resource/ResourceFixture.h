/*
 * Gives each resource test a fresh facade, loader and pool module on a hand-driven clock, so
 * delays and end-of-frame destruction wait until the test steps the frame loop. The modules keep
 * static state, which is why Forget() runs on both sides of a test. A derived fixture that
 * overrides SetUp or TearDown must call the one here, and call SetUp before its own work.
 */
#pragma once
// The resource facade and pools on the virtual clock, with a loader that knows no content and templates built in
// code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/Pool/KrelPrefabPool.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/platform/Device/DeviceRating.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace restest {
using namespace KrelGame::Resource;

class ResourceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Instance().Reset();
        clock = std::make_unique<engine::ScopedVirtualClock>();
        log = std::make_unique<engine::ScopedLogCapture>();
        Forget();
        // The loader and pool module are made after Forget(), which would otherwise throw them
        // away; pools is a borrowed pointer that the fixture never deletes.
        KrelGame::AssetBundleModule::AssetBundleManager::EnsureLoader();
        pools = ResourceModule::EnsurePoolModule();
    }
    void TearDown() override {
        // Shared pools go first, while the modules they use still exist; the log and clock go
        // last, so they cover the whole cleanup.
        KrelPrefabPool::Clear();
        engine::FrameLoop::Instance().Reset();
        Forget();
        log.reset();
        clock.reset();
    }
    static void Forget() {
        ResourceModule::ResetForTests();
        ResourceModuleHelper::ResetForTests();
        KrelGame::AssetBundleModule::AssetBundleManager::ResetForTests();
        DeviceRating::EnableDelayRemove = true;
    }

    // A template of `children` + 1 objects, outside the pools' parents.
    static engine::GameObject* MakeTemplate(const std::string& name, int children = 2) {
        engine::GameObject* root = engine::GameObject::Create(name);
        for (int i = 0; i < children; ++i)
            engine::GameObject::Create("part" + std::to_string(i))->transform()->SetParent(root->transform(), false);
        return root;
    }
    void Frame(double dt = 0.1) { engine::FrameLoop::Instance().Step(dt); }
    engine::CaptureSink& Log() { return **log; }

    std::unique_ptr<engine::ScopedVirtualClock> clock;
    std::unique_ptr<engine::ScopedLogCapture> log;
    PoolModule* pools = nullptr;
};

}  // namespace restest
