// The graphic raycaster answers from screen rectangles it keeps between
// casts and from depths renumbered only where a reorder happened. Whatever
// happens to the tree, RaycastAll must give exactly the hits, in the order,
// that a walk of the whole tree gives. The walk below knows nothing of the
// raycaster's cache: it reads the tree as it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/FrameLoop.h"

using namespace engine;
using krel::test::UiFixture;

namespace {

template <class T>
T* Enabled(GameObject* go) {
    for (T* c : go->GetComponents<T>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

struct Expected {
    GameObject* go;
    int order;
    int depth;
};

// The nearest enabled canvas from `t` up (its own object included).
Canvas* CanvasAbove(Transform* t) {
    for (; t; t = t->parent())
        if (Canvas* c = Enabled<Canvas>(t->gameObject())) return c;
    return nullptr;
}

bool GroupsLetThrough(Transform* t) {
    for (; t; t = t->parent())
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->blocksRaycasts()) return false;
            if (g->ignoreParentGroups()) return true;
        }
    return true;
}

// Hits at `p` under `root`, topmost first; `ambiguous` is set when the point
// lies too near an edge of some image for float rounding to be ruled out.
std::vector<Expected> BruteCast(Canvas* root, Vector2 p, const Camera* cam, bool& ambiguous) {
    std::vector<Expected> out;
    // Outside a camera's viewport nothing of its canvases is seen.
    if (cam && !cam->pixelRect().Contains(p)) return out;
    int depth = 0;
    std::function<void(Transform*)> walk = [&](Transform* t) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        if (Image* img = Enabled<Image>(go)) {
            const int d = depth++;
            Canvas* k = CanvasAbove(t);
            // The raycaster that covers the image: the nearest canvas up that carries an enabled one.
            GraphicRaycaster* owner = nullptr;
            for (Transform* u = k->transform(); u && !owner; u = u->parent())
                if (Enabled<Canvas>(u->gameObject())) owner = Enabled<GraphicRaycaster>(u->gameObject());
            auto* rt = static_cast<RectTransform*>(t);
            const Rect r = rt->rect();
            Vector2 local;
            if (owner && img->raycastTarget() && r.width >= 0 && r.height >= 0 &&
                RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, p, cam, local)) {
                const float dx = std::min(std::abs(local.x - r.xMin()), std::abs(local.x - r.xMax()));
                const float dy = std::min(std::abs(local.y - r.yMin()), std::abs(local.y - r.yMax()));
                if (dx < 0.01f || dy < 0.01f) ambiguous = true;
                const bool reversed = Vector3::Dot(t->rotation() * Vector3::forward,
                                                   cam ? cam->transform()->forward() : Vector3::forward) <= 0;
                if (r.Contains(local) && !(reversed && owner->ignoreReversedGraphics()) && GroupsLetThrough(t)) {
                    const Canvas* s = k;
                    while (!s->overrideSorting() && s->parentCanvas()) s = s->parentCanvas();
                    out.push_back({go, s->sortingOrder(), d});
                }
            }
        }
        for (Transform* c : t->children()) walk(c);
    };
    walk(root->transform());
    std::stable_sort(out.begin(), out.end(), [](const Expected& a, const Expected& b) {
        return a.order != b.order ? a.order > b.order : a.depth > b.depth;
    });
    return out;
}

std::string Names(const std::vector<GameObject*>& v) {
    std::string s;
    for (GameObject* g : v) s += g->name() + " ";
    return s;
}

class RaycastIndexTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    // Casts at `p` and compares with the walk; false when the point was too near an edge to judge.
    bool Agrees(Vector2 p, const char* what) {
        bool ambiguous = false;
        std::vector<Expected> want = BruteCast(root, p, camera, ambiguous);
        if (ambiguous) return false;
        PointerEventData data;
        data.position = p;
        std::vector<RaycastResult> got;
        events->RaycastAll(data, got);
        std::vector<GameObject*> a, b;
        for (const RaycastResult& h : got) a.push_back(h.gameObject.Get());
        for (const Expected& e : want) b.push_back(e.go);
        EXPECT_EQ(Names(a), Names(b)) << what << " at " << p.x << "," << p.y;
        for (size_t i = 0; i < got.size() && i < want.size(); ++i)
            if (got[i].gameObject.Get() == want[i].go) {
                EXPECT_EQ(got[i].depth, want[i].depth) << what;
            }
        return true;
    }

    EventSystem* events = nullptr;
    Canvas* root = nullptr;
    Camera* camera = nullptr;
};

struct Build {
    std::mt19937 rng;
    std::vector<Ref<GameObject>> nodes;
    int made = 0;
    Ref<GameObject> last;  // what the last change was made to

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    GameObject* Any() {
        for (int tries = 0; tries < 20; ++tries)
            if (GameObject* g = nodes[size_t(Int(0, int(nodes.size()) - 1))].Get(); g && !g->IsDestroyed()) return g;
        return nodes.front().Get();
    }
    GameObject* AnyButRoot() {
        for (int tries = 0; tries < 20; ++tries)
            if (GameObject* g = Any(); g != nodes.front().Get()) return g;
        return nullptr;
    }

    GameObject* Add(GameObject* parent) {
        auto* go = GameObject::CreateWith<RectTransform>(("N" + std::to_string(made++)).c_str());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetParent(parent->transform(), false);
        rt->SetSizeDelta(Vector2(float(Int(10, 320)), float(Int(10, 320))));
        rt->SetAnchoredPosition(Vector2(float(Int(-520, 520)), float(Int(-900, 900))));
        if (Chance(75)) {
            auto* img = go->AddComponent<Image>();
            if (Chance(10)) img->SetRaycastTarget(false);
        }
        if (Chance(5)) {
            auto* c = go->AddComponent<Canvas>();
            if (Chance(60)) {
                c->SetOverrideSorting(true);
                c->SetSortingOrder(Int(-2, 2));
            }
            if (Chance(40)) go->AddComponent<GraphicRaycaster>();
        }
        if (Chance(5)) {
            auto* g = go->AddComponent<CanvasGroup>();
            g->SetBlocksRaycasts(Chance(50));
            g->SetIgnoreParentGroups(Chance(30));
        }
        if (Chance(4)) rt->SetLocalRotation(Quaternion::Euler(0, 180, 0));
        if (Chance(3)) go->SetActive(false);
        nodes.emplace_back(go);
        return go;
    }

    // Points inside `g`'s rectangle on the screen: what changed is cast at
    // where it was and where it went, not only at random points.
    void Around(GameObject* g, const Camera* camera, std::vector<Vector2>& out) {
        auto c = static_cast<RectTransform*>(g->transform())->GetWorldCorners();
        const Vector2 a = RectTransformUtility::WorldToScreenPoint(camera, c[0]);
        const Vector2 b = RectTransformUtility::WorldToScreenPoint(camera, c[2]);
        for (float f : {0.3f, 0.55f, 0.8f}) out.push_back(a + (b - a) * f + Vector2(0.013f, 0.029f));
    }

    bool Under(GameObject* a, GameObject* b) { return a->transform()->IsChildOf(b->transform()); }

    // One change of the kinds a running interface makes; its name for failures.
    std::string Change(Camera* camera, std::vector<Vector2>& near) {
        GameObject* g = AnyButRoot();
        if (!g) return "none";
        Around(g, camera, near);
        last = g;
        auto* rt = static_cast<RectTransform*>(g->transform());
        switch (Int(0, 15)) {
        case 0:
        case 1:
            rt->SetSiblingIndex(Int(0, 8));
            return "reorder";
        case 2:
            if (Chance(50)) rt->SetAsFirstSibling();
            else rt->SetAsLastSibling();
            return "first or last";
        case 3:
            rt->SetAnchoredPosition(Vector2(float(Int(-520, 520)), float(Int(-900, 900))));
            return "move";
        case 4:
            rt->SetSizeDelta(Vector2(float(Int(-40, 320)), float(Int(-40, 320))));
            return "resize";
        case 5:
            if (Image* img = g->GetComponent<Image>()) img->SetEnabled(!img->enabled());
            return "image toggled";
        case 6:
            g->SetActive(!g->activeSelf());
            return "object toggled";
        case 7:
            if (Image* img = g->GetComponent<Image>()) img->SetRaycastTarget(!img->raycastTarget());
            return "target toggled";
        case 8: {
            auto* grp = g->GetComponent<CanvasGroup>();
            if (!grp) grp = g->AddComponent<CanvasGroup>();
            grp->SetBlocksRaycasts(!grp->blocksRaycasts());
            return "group";
        }
        case 9: {
            GameObject* to = Any();
            if (Under(to, g)) return "no reparent";
            rt->SetParent(to->transform(), Chance(50));
            return "reparent";
        }
        case 10:
            Object::DestroyImmediate(g);
            return "destroy";
        case 11: {
            const float v[3] = {0, 0.5f, 1};
            rt->SetPivot(Vector2(v[Int(0, 2)], v[Int(0, 2)]));
            return "pivot";
        }
        case 12:
            if (auto* c = g->GetComponent<Canvas>()) {
                if (auto* r = g->GetComponent<GraphicRaycaster>()) r->SetEnabled(!r->enabled());
                else if (Chance(50)) c->SetSortingOrder(Int(-2, 2));
                else c->SetEnabled(!c->enabled());
            } else if (Chance(50)) {
                auto* r = nodes.front().Get()->GetComponent<GraphicRaycaster>();
                r->SetIgnoreReversedGraphics(!r->ignoreReversedGraphics());
            } else {
                rt->SetLocalRotation(rt->localRotation() * Quaternion::Euler(0, 180, 0));
            }
            return "canvas, raycaster or facing";
        case 13:
            if (camera) {
                camera->SetOrthographicSize(float(Int(500, 1100)) / 100.0f);
                return "camera lens";
            }
            [[fallthrough]];
        case 14:
            Add(Any());
            return "added";
        default:
            if (camera) camera->transform()->SetPosition(Vector3(float(Int(-3, 3)) * 0.25f, float(Int(-3, 3)) * 0.25f, -10));
            else rt->SetLocalScale(Vector3(float(Int(1, 2)), 1, 1));
            return camera ? "camera moved" : "scaled";
        }
    }
};

}  // namespace

// Seeded canvases, overlay and camera-space, each changed step by step; at
// every step a handful of points are cast (the first cast after a change and
// the ones that follow it take different paths) and compared with the walk.
TEST_F(RaycastIndexTest, HitsAndTheirOrderMatchAWalkOfTheTreeThroughEveryKindOfChange) {
    struct Case {
        unsigned seed;
        bool cameraSpace;
        int size;
    };
    const Case cases[] = {{1, false, 250}, {2, false, 40}, {3, true, 250}, {4, false, 350}, {5, true, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        camera = c.cameraSpace ? MakeOrthoCamera(9.6f) : nullptr;
        root = MakeCanvas("Root", camera);
        Build b{std::mt19937(c.seed), {}, 0, {}};
        b.nodes.emplace_back(root->gameObject());
        // A background spanning the canvas, tested at every point.
        MakeImage("Back", root->gameObject(), Vector2::zero, Vector2(1080, 1920));
        for (int i = 0; i < c.size; ++i) b.Add(b.Any());
        Canvas::ForceUpdateCanvases();
        int judged = 0;
        for (int step = 0; step < 60; ++step) {
            std::vector<Vector2> points;
            const std::string what = b.Change(camera, points);
            if (b.Chance(30)) Canvas::ForceUpdateCanvases();
            if (GameObject* g = b.last.Get(); g && !g->IsDestroyed()) b.Around(g, camera, points);
            for (int k = 0; k < 4; ++k) points.emplace_back(float(b.Int(0, 1079)) + 0.37f, float(b.Int(0, 1919)) + 0.61f);
            for (const Vector2& p : points) {
                // The same point twice: once as the first cast after the change, once after it.
                if (Agrees(p, what.c_str())) ++judged;
                Agrees(p, what.c_str());
            }
            if (HasFailure()) return;
        }
        EXPECT_GT(judged, 300);
        for (auto& n : b.nodes)
            if (GameObject* g = n.Get(); g && !g->IsDestroyed() && !g->transform()->parent()) Object::DestroyImmediate(g);
        if (camera) Object::DestroyImmediate(camera->gameObject());
    }
}

namespace {
// Changes the tree from inside the event system's own pass.
class Meddler : public UIBehaviour, public IPointerEnterHandler, public IPointerDownHandler, public IPointerClickHandler {
public:
    void OnPointerEnter(PointerEventData&) override { Act(); }
    void OnPointerDown(PointerEventData&) override { Act(); }
    void OnPointerClick(PointerEventData&) override { Act(); }
    std::function<void()> act;
    int calls = 0;

private:
    void Act() {
        ++calls;
        // The handler may destroy this component: run a copy.
        if (auto f = act) f();
    }
};
}  // namespace

// Handlers that reorder, move, destroy or hide images under the pointer while
// the event system delivers to them: the next casts see the tree as it is.
TEST_F(RaycastIndexTest, HandlersThatReorderOrDestroyDuringAPassLeaveCastsExact) {
    root = MakeCanvas("Root");
    std::vector<Ref<GameObject>> stack;
    GameObject* panel = Rect("Panel", root->gameObject());
    RT(panel)->SetSizeDelta(Vector2(1080, 1920));
    for (int i = 0; i < 60; ++i) {
        // Overlapping columns of images around the pointer, and far ones that fill the grid.
        const Vector2 pos = i < 20 ? Vector2(float(i % 5) * 10, float(i / 5) * 10) : Vector2(float(i * 17 % 900) - 450, float(i * 31 % 1700) - 850);
        Image* img = MakeImage(("I" + std::to_string(i)).c_str(), panel, pos, Vector2(120, 120));
        stack.emplace_back(img->gameObject());
    }
    std::mt19937 rng(7);
    auto pick = [&]() -> GameObject* {
        for (int tries = 0; tries < 50; ++tries)
            if (GameObject* g = stack[rng() % stack.size()].Get(); g && !g->IsDestroyed()) return g;
        return nullptr;
    };
    struct Act {
        const char* what;
        std::function<void(GameObject* self)> run;
    };
    const std::vector<Act> acts = {
        {"reorders itself to the back", [](GameObject* self) { self->transform()->SetAsFirstSibling(); }},
        {"reorders another to the front", [&](GameObject*) { if (GameObject* g = pick()) g->transform()->SetAsLastSibling(); }},
        {"destroys itself", [](GameObject* self) { Object::DestroyImmediate(self); }},
        {"destroys another and reorders", [&](GameObject* self) {
             if (GameObject* g = pick(); g && g != self) Object::DestroyImmediate(g);
             self->transform()->SetSiblingIndex(3);
         }},
        {"moves itself away", [](GameObject* self) { RT(self)->SetAnchoredPosition(Vector2(400, 800)); }},
        {"hides itself", [](GameObject* self) { self->SetActive(false); }},
        {"reparents itself under a sibling", [&](GameObject* self) {
             if (GameObject* g = pick(); g && g != self && !g->transform()->IsChildOf(self->transform()))
                 self->transform()->SetParent(g->transform(), false);
         }},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.what);
        int acted = 0;
        for (auto& r : stack)
            if (GameObject* g = r.Get(); g && !g->IsDestroyed()) {
                auto* m = g->GetComponent<Meddler>();
                if (!m) m = g->AddComponent<Meddler>();
                m->act = [g, &a, &acted] {
                    ++acted;
                    a.run(g);
                };
            }
        const Vector2 points[] = {{560.37f, 990.61f}, {585.37f, 1010.61f}, {540.37f, 960.61f}};
        for (const Vector2& p : points) {
            Input::SetMousePosition(p);
            Step();
            Agrees(p, a.what);
            Input::BeginTouch(0, p);
            Step();
            Agrees(p, a.what);
            Input::EndTouch(0);
            Step();
            Agrees(p, a.what);
            Agrees(points[0], a.what);
        }
        EXPECT_GT(acted, 2);
        // Fresh images for the next handler, the survivors kept.
        for (int i = 0; i < 8; ++i) {
            Image* img = MakeImage("More", panel, Vector2(float(i) * 7, float(i) * 5), Vector2(120, 120));
            stack.emplace_back(img->gameObject());
        }
        if (HasFailure()) return;
    }
}

// A reorder that keeps its parent's children renumbers only that subtree; the
// depths must still be those of numbering the whole tree.
TEST_F(RaycastIndexTest, RenumberedDepthsAfterReordersEqualTreeOrder) {
    root = MakeCanvas("Root");
    std::mt19937 rng(11);
    std::vector<GameObject*> parents{root->gameObject()};
    for (int i = 0; i < 150; ++i) {
        GameObject* go = Rect("R", parents[rng() % parents.size()]);
        if (rng() % 4 != 0) go->AddComponent<Image>();
        if (rng() % 3 == 0) parents.push_back(go);
    }
    auto check = [&] {
        // Through a cast, as the event system asks for them.
        PointerEventData data;
        data.position = Vector2(1.5f, 1.5f);
        std::vector<RaycastResult> hits;
        events->RaycastAll(data, hits);
        int depth = 0;
        std::function<void(Transform*)> walk = [&](Transform* t) {
            if (!t->gameObject()->activeInHierarchy()) return;
            if (auto* g = t->gameObject()->GetComponent<Image>()) {
                EXPECT_EQ(g->depth(), depth) << t->gameObject()->name();
                ++depth;
            }
            for (Transform* c : t->children()) walk(c);
        };
        walk(root->transform());
    };
    check();
    for (int step = 0; step < 200; ++step) {
        GameObject* p = parents[rng() % parents.size()];
        Transform* t = p->transform();
        if (t->childCount() < 2) continue;
        // Several reorders before one cast, nested ones among them.
        t->GetChild(int(rng() % unsigned(t->childCount())))->SetSiblingIndex(int(rng() % unsigned(t->childCount())));
        if (step % 3 == 0 && t->parent()) t->SetAsFirstSibling();
        if (step % 5 == 0) check();
        if (step % 7 == 0) {
            check();
            if (HasFailure()) return;
        }
    }
    check();
}

// Rectangles with no area: a point on the line through a zero-width image
// but beyond its ends is not on it; one of negative size takes nothing.
TEST_F(RaycastIndexTest, RectanglesWithoutAreaTakeNoHitsAwayFromThem) {
    root = MakeCanvas("Root");
    struct Case {
        const char* what;
        Vector2 size;
        Vector2 point;
        bool hit;
    };
    const Case cases[] = {
        {"zero width, on its line past its end", {0, 100}, {540, 1500}, false},
        {"zero height, on its line past its end", {100, 0}, {100, 960}, false},
        {"negative width, inside its span", {-100, 100}, {530, 960}, false},
        {"an ordinary image", {100, 100}, {560.5f, 990.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image* img = MakeImage("Img", root->gameObject(), Vector2::zero, c.size);
        // Many far images, so that the cast after the first goes through the grid.
        std::vector<GameObject*> filler;
        for (int i = 0; i < 40; ++i)
            filler.push_back(MakeImage("Far", root->gameObject(), Vector2(float(i) * 30 - 600, -2000), Vector2(20, 20))->gameObject());
        for (int pass = 0; pass < 2; ++pass) {
            PointerEventData data;
            data.position = c.point;
            std::vector<RaycastResult> hits;
            events->RaycastAll(data, hits);
            EXPECT_EQ(!hits.empty() && hits.front().gameObject.Get() == img->gameObject(), c.hit) << "pass " << pass;
            EXPECT_LE(hits.size(), 1u);
        }
        Object::DestroyImmediate(img->gameObject());
        for (GameObject* g : filler) Object::DestroyImmediate(g);
    }
}
