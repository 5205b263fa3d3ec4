// Objects that a static cache holds are destroyed after main returns, in reverse order of construction: the
// registries they leave must still be there then.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace {

// Made before any registry, so destroyed after them.
struct Cache {
    engine::GameObject* held = nullptr;
    ~Cache() {
        if (held) engine::Object::DestroyImmediate(held);
    }
};

[[noreturn]] void RunAndExit() {
    static Cache cache;
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("template");
    go->AddComponent<engine::Canvas>();
    go->AddComponent<engine::GraphicRaycaster>();
    go->AddComponent<engine::Camera>();
    go->AddComponent<engine::EventSystem>();
    engine::Canvas::ForceUpdateCanvases();
    cache.held = go;
    // Returns through the static destructors, as a program that leaves main without a frame-loop reset.
    std::exit(0);
}

TEST(StaticTeardown, ObjectsHeldByAStaticCacheLeaveTheRegistriesAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAndExit(), testing::ExitedWithCode(0), "");
}

}  // namespace
