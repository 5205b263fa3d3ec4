// The see-through step keeps its lists: once the first frames have sized them, a late step allocates nothing.
// Every allocation of this program goes through the counting operators below.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/scene/Effects/HideOcclusionCtrl.h"
#include "engine/content/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Renderers.h"
#include "tests/support/EngineFixture.h"

namespace {
// Switched on just around the measured calls, so that allocations by the test framework and the
// scene set-up are not counted.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Shared by all the operator new forms below. It returns null on failure and leaves it to the
// caller to throw or to pass the null on.
void* Allocate(std::size_t n, std::size_t align = 0) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing operators would take for a lack of memory.
    if (n == 0) n = 1;
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 32 become (100 + 31) / 32 * 32 = 128. Ordinary alignments, and the default of
    // 0, go to malloc.
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                                : std::malloc(n);
    return p;
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = Allocate(n, std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = Allocate(n, std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, std::size_t(a));
}
// Memory from both malloc and aligned_alloc is released with free, so all the delete forms can do
// the same and ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace krel::test {
namespace {

class HideOcclusionAllocTest : public EngineFixture {};

TEST_F(HideOcclusionAllocTest, AfterTheFirstFramesTheLateStepAllocatesNothing) {
    engine::GameObject* root = KrelGame::QuorlBattleEngine::GetActorRoot();
    for (int i = 0; i < 12; ++i) {
        engine::GameObject* actor = engine::GameObject::Create("Actor" + std::to_string(i));
        actor->transform()->SetParent(root->transform(), false);
        // Lays the actors out in a grid of four columns, x from -3 to 3, and three rows, y from -1
        // to 1.
        actor->transform()->SetPosition({float(i % 4) * 2 - 3, float(i / 4) - 1, 0});
        actor->AddComponent<engine::BoxCollider>();
    }
    auto mat = engine::Material::Create("Test/Lit");
    for (int i = 0; i < 8; ++i) {
        engine::GameObject* wall = engine::GameObject::Create("Wall" + std::to_string(i));
        // Two rows of four walls, at z = -2 and z = -4, stand between the actors at z = 0 and the
        // camera at z = -10.
        wall->transform()->SetPosition({float(i % 4) * 2 - 3, 0, -2.0f - float(i / 4) * 2});
        wall->AddComponent<engine::BoxCollider>()->SetSize({2.5f, 4, 0.2f});
        // Tags the odd walls, so the step meets four walls with the hide tag and four without it.
        if (i % 2) wall->SetTag(HideOcclusionCtrl::kHideTag);
        wall->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
    }
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -10});
    auto* ctrl = cam->AddComponent<HideOcclusionCtrl>();
    // Has to come before counting starts, as these frames are the ones that may still grow the
    // lists.
    Step(0.1, 3);
    // Thirteen entries for each of the 12 actors, 156 in all. The colliders of the 8 walls add
    // nothing to this count.
    ASSERT_EQ(ctrl->corners.size(), 12u * 13u);
    // With no wall hit, the measured calls would have little to do and a count of zero would prove
    // nothing.
    ASSERT_FALSE(ctrl->lastHitRenderers.empty()) << "the walls are in the way";

    g_allocations = 0;
    g_counting = true;
    // Calls LateUpdate directly, which keeps other frame work out of the count. No gtest check may
    // stand inside the counted stretch, since its own allocations could be included.
    for (int i = 0; i < 5; ++i) ctrl->LateUpdate();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_FALSE(ctrl->lastHitRenderers.empty());
}

}  // namespace
}  // namespace krel::test
