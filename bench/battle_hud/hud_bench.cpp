// Battle damage numbers: 1,000 DisplayTextDamage calls (20 per 1/60 s frame over 50 targets), then frames until
// every item is back in its pool, against the same spawns, sprite assignments, position writes and tweens made by
// hand through the engine and a pool.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "client/actor/Battle/BattleHudComponents.h"
#include "client/actor/Battle/BattleTextPoolCtrl.h"
#include "client/actor/Battle/TextHPValueCtrl.h"
#include "client/actor/Battle/UIImageText.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/UITools.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace KrelGame::Battle;

namespace {

// Times a burst of damage numbers, from the first spawn until the last item is back in its pool.
// Both benchmarks start from Fresh, which resets the engine's shared state and builds the same
// digit atlas, item template and row of targets. The client side makes one call per number and
// lets its component do the rest, while the baseline spells out the spawn, digit layout, stacking,
// tweens and expiry. The virtual clock has to exist before Fresh runs, and each side resets the
// frame loop when it ends.
constexpr double kFrame = 1.0 / 60;
constexpr int kCalls = 1000;
// Should divide kCalls evenly, because the call count is tested only between frames. 1,000 calls
// at 20 a frame take 50 frames, and each of the 50 targets is hit 20 times.
constexpr int kPerFrame = 20;
constexpr int kTargets = 50;

// Digit sprites by name, put on images at once (both sides use it).
class DigitAtlas : public UIRuntimeAtlas {
public:
    // An unknown name leaves the image with the sprite it had.
    void SetSprite(Image* img, const std::string& name) override {
        auto it = sprites.find(name);
        if (it != sprites.end()) img->SetSprite(it->second);
    }
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
};

// The position in the list is the digit itself. The baseline relies on that when it indexes with
// the character minus '0'.
std::vector<std::string> DigitNames() {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("n" + std::to_string(i));
    return names;
}

// The cast is unchecked, so it holds only for objects created with a RectTransform.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// Builds the tree HudItem, Ani, Digits, Num. Ani has to stay the first child of the root, because
// the baseline reaches the tweened part with GetChild(0). The root carries position and stacking
// while Ani carries the bump and the fade, so the two kinds of movement don't overwrite each
// other.
GameObject* MakeItemTemplate() {
    GameObject* root = GameObject::CreateWith<RectTransform>("HudItem");
    Rect(root)->SetSizeDelta({100, 30});
    GameObject* ani = GameObject::CreateWith<RectTransform>("Ani");
    ani->transform()->SetParent(root->transform(), false);
    ani->AddComponent<CanvasGroup>();
    GameObject* digitsObj = GameObject::CreateWith<RectTransform>("Digits");
    digitsObj->transform()->SetParent(ani->transform(), false);
    GameObject* num = GameObject::CreateWith<RectTransform>("Num");
    num->transform()->SetParent(digitsObj->transform(), false);
    Rect(num)->SetPivot({0, 0.5f});
    auto* raw = num->AddComponent<Image>();
    auto* digits = digitsObj->AddComponent<UIImageText>();
    digits->RawImg = raw;
    digits->numSpriteNames = DigitNames();
    // The baseline's layout adds the same 2 between digits by hand, so the two values must change
    // together.
    digits->_spacing = 2;
    auto* ctrl = root->AddComponent<BattleTextPoolCtrl>();
    ctrl->ImgText = digits;
    // The template stays inactive itself and serves as the source for the pools.
    root->SetActive(false);
    return root;
}

struct World {
    DigitAtlas* atlas = nullptr;
    GameObject* item = nullptr;
    std::vector<GameObject*> targets;
};

// Resets come first, then type registration, then the objects that need those types. The returned
// pointers belong to the scene, and the next Fresh resets it, so a World must not be kept across
// calls.
World Fresh() {
    FrameLoop::Instance().Reset();
    Tweens::ResetForTests();
    UITools::ResetForTests();
    RegisterCanvasTypes();
    RegisterBattleHudComponents();
    World w;
    w.atlas = GameObject::Create("Atlas")->AddComponent<DigitAtlas>();
    // One 200 by 30 texture is cut into ten cells 20 wide, so the digit 7 starts at x = 140.
    auto tex = std::make_shared<Texture2D>(200, 30);
    for (int i = 0; i < 10; ++i)
        w.atlas->sprites["n" + std::to_string(i)] = Sprite::Create(tex, engine::Rect(float(i) * 20, 0, 20, 30), {0.5f, 0.5f});
    UITools::SetHookAtlas(w.atlas);
    w.item = MakeItemTemplate();
    for (int t = 0; t < kTargets; ++t) {
        GameObject* target = GameObject::Create("Target");
        target->transform()->SetPosition({float(t) * 3, 1, 0});
        w.targets.push_back(target);
    }
    return w;
}

void Damage_Client(benchmark::State& state) {
    ScopedLogCapture quiet;
    ScopedVirtualClock clock;
    World w = Fresh();
    GameObject* hudObj = GameObject::CreateWith<RectTransform>("BattleHud");
    auto* hud = hudObj->AddComponent<TextHPValueCtrl>();
    hud->m_kTextDamage = w.item;
    hud->oblique_offset_x = 4;
    // The pool has to be added before it can be fetched by name below. The pointer is kept so that
    // the drain can watch the active count.
    hud->AddPool(TextHPValueCtrl::kTextDamage, w.item);
    KrelGame::Resource::GameObjectPool* pool =
        KrelGame::Resource::ResourceModule::GetPoolModule()->GetPoolByName(TextHPValueCtrl::kTextDamage);
    for (auto _ : state) {
        // The inner loop advances the call counter, so this loop runs once per frame. Pools are
        // kept between iterations, which leaves later ones less to create.
        for (int call = 0; call < kCalls;) {
            for (int i = 0; i < kPerFrame; ++i, ++call)
                hud->DisplayTextDamage(-(100 + call % 900), w.targets[size_t(call % kTargets)]);
            FrameLoop::Instance().Step(kFrame);
        }
        while (pool->GetActiveCount() > 0) FrameLoop::Instance().Step(kFrame);
    }
    // The pools are reached through a static module and could outlast this run's scene, so they
    // are emptied before the loop is reset.
    KrelGame::Resource::ResourceModule::GetPoolModule()->Clear(true);
    FrameLoop::Instance().Reset();
}

// The same work by hand: a pool, sprite names through the interface tools, the inset layout, the restack, the
// bump and fade tweens, and a due time per item checked every frame.
void Damage_Baseline(benchmark::State& state) {
    ScopedLogCapture quiet;
    ScopedVirtualClock clock;
    World w = Fresh();
    GameObject* parent = GameObject::CreateWith<RectTransform>("BattleHud");
    KrelGame::Resource::GameObjectPool pool("Text_Damage", w.item, 1, false, parent, false, 10);
    const std::vector<std::string> names = DigitNames();
    // One number on screen: its object, the index of its target's stack, and the time in seconds
    // on the local counter when it goes back.
    struct Live {
        GameObject* go;
        int target;
        double due;
    };
    for (auto _ : state) {
        std::vector<Live> live;
        std::vector<std::vector<GameObject*>> stacks(kTargets);
        double now = 0;
        // Steps the engine first and then returns what has come due, so an item gets its full
        // frames before it is taken away.
        auto frame = [&] {
            FrameLoop::Instance().Step(kFrame);
            now += kFrame;
            // Removal moves the last entry into the gap and leaves the index alone, so the moved
            // entry is checked next. With three entries and the first due, the third lands at
            // index 0 and is tested in the same pass.
            for (size_t i = 0; i < live.size();) {
                // The counter is a sum of 1/60 steps and may end up a hair under the due time. The
                // small tolerance keeps that rounding from costing an extra frame.
                if (live[i].due <= now + 1e-9) {
                    auto& s = stacks[size_t(live[i].target)];
                    // Erasing keeps the order of the rest, oldest first, which the restacking
                    // depends on.
                    std::erase(s, live[i].go);
                    // Tweens are stopped on both of their targets, the moved child and its group,
                    // before the item is returned. One still running would go on writing to an
                    // item that may already be showing another number.
                    Tweens::Kill(live[i].go->transform()->GetChild(0));
                    Tweens::Kill(live[i].go->transform()->GetChild(0)->GetComponent<CanvasGroup>());
                    pool.UnSpawn(live[i].go);
                    live[i] = live.back();
                    live.pop_back();
                } else {
                    ++i;
                }
            }
        };
        for (int call = 0; call < kCalls;) {
            for (int i = 0; i < kPerFrame; ++i, ++call) {
                const int t = call % kTargets;
                GameObject* target = w.targets[size_t(t)];
                GameObject* go = pool.Spawn(target->transform()->position(), target->transform()->rotation());
                go->transform()->SetLocalScale(Vector3::one);
                auto* ctrl = go->GetComponent<BattleTextPoolCtrl>();
                UIImageText* digits = ctrl->ImgText.Get();
                // Runs from 100 to 999 and then starts over at call 900, so the text is three
                // digits long throughout.
                const std::string text = std::to_string(100 + call % 900);
                float inset = 0;
                // Places the digits from left to right, reusing the images the item already has.
                // The inset is the left edge of the next digit.
                for (size_t d = 0; d < text.size(); ++d) {
                    const auto& imgs = digits->Images();
                    Image* img = d < imgs.size() ? imgs[d].Get() : nullptr;
                    if (!img) {
                        digits->SetValue(text);  // grows the row once
                        break;
                    }
                    img->SetEnabled(true);
                    UITools::SetImageSprite(img, names[size_t(text[d] - '0')]);
                    const float width = img->preferredWidth();
                    static_cast<RectTransform*>(img->transform())
                        ->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, inset, width);
                    // With digits 20 wide the insets are 0, 22 and 44, and the sum ends at 66, one
                    // gap more than the digits cover.
                    inset += width + 2;
                }
                digits->RectTrans()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, inset - 2);
                auto& stack = stacks[size_t(t)];
                stack.push_back(go);
                auto* child = static_cast<RectTransform*>(go->transform()->GetChild(0));
                auto* group = child->GetComponent<CanvasGroup>();
                // A reused item comes back faded out, so its alpha is restored before the new fade
                // is set up.
                group->SetAlpha(1);
                // The fade waits 0.45 s and ends at 0.70 s, well before the item is due at 1.0 s.
                Tweens::Fade(group, 0, 0.25f)->SetDelay(0.45f);
                // Walks from the newest item to the oldest, placing each older one from the
                // neighbour just placed. With the newest at (x, y), the next goes to (x + 4, y +
                // 35) and the one after to (x + 8, y + 70). The push above guarantees at least one
                // entry, so the unsigned start index can't wrap.
                for (size_t a = stack.size() - 1; a >= 1; --a) {
                    RectTransform* newer = Rect(stack[a]);
                    RectTransform* older = Rect(stack[a - 1]);
                    older->SetAnchoredPosition({newer->anchoredPosition().x + 4,
                                                newer->anchoredPosition().y + 30 + 5});
                }
                // Only the item just displaced is bumped, and there is none when the stack holds a
                // single entry. It rises 10 in 0.15 s and falls back in another 0.15 s.
                if (stack.size() >= 2) {
                    auto* bump = static_cast<RectTransform*>(stack[stack.size() - 2]->transform()->GetChild(0));
                    bump->SetAnchoredPosition({0, 0});
                    Tweens::AnchoredMove(bump, {0, 10}, 0.15f)->OnComplete([bump] { Tweens::AnchoredMove(bump, {0, 0}, 0.15f); });
                }
                // The last spawn comes after 49 frames, about 0.82 s, before the first item is
                // due. All 1,000 items are therefore out at once, and the stacks grow to 20 deep.
                live.push_back({go, t, now + 1.0});
            }
            frame();
        }
        while (!live.empty()) frame();
    }
    FrameLoop::Instance().Reset();
}

}  // namespace

BENCHMARK(Damage_Client)->Name("hud_damage_1k/client")->Unit(benchmark::kMillisecond);
BENCHMARK(Damage_Baseline)->Name("hud_damage_1k/baseline")->Unit(benchmark::kMillisecond);
KREL_BENCHMARK_INTERLEAVED_MAIN();
