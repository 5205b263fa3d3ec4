/*
 * Renders cameras on the CPU, once a frame or on request: it culls renderers and lights for a
 * camera, lets the renderer features queue passes, merges those with the built-in steps by event
 * number and runs them in that order. A base camera draws into a kept colour picture, its overlay
 * cameras draw into the same one, and the result is copied to the camera's target. EnsureInstalled
 * ties this to the frame loop. Hooks may destroy cameras or renderers, so cameras are held through
 * Ref handles and the cull lists in use are registered for OnRendererGone.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/content/ScreenCapture.h"
#include "engine/content/Shader.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformChanges.h"
#include "engine/render/CanvasPainter.h"
#include "engine/render/Light.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Renderers.h"
#include "engine/ui/SortingLayer.h"

namespace engine {

namespace {

struct FeatureType {
    std::string name;
    RendererFeatureRegistry::Make make;
    RendererFeatureRegistry::ReadFields read;
};
std::vector<FeatureType>& FeatureTypes() {
    static std::vector<FeatureType>* t = new std::vector<FeatureType>;
    return *t;
}

// The cull lists of the cameras rendering now: a renderer destroyed by a hook
// is taken out of them.
std::vector<std::vector<CulledRenderer>*>& ActiveCulls() {
    static std::vector<std::vector<CulledRenderer>*>* a = new std::vector<std::vector<CulledRenderer>*>;
    return *a;
}
// Blanks the entry instead of erasing it, because a cull list may be in the middle of a walk when
// a renderer is destroyed. Code that reads a cull list therefore tests c.renderer before using it.
void OnRendererGone(Renderer* r) {
    for (auto* list : ActiveCulls())
        for (auto& c : *list)
            if (c.renderer == r) c.renderer = nullptr;
}

// Runs a hook; one that throws is logged and the frame goes on.
template <class F>
void Hook(const char* what, const std::string& who, F&& f) {
    // What follows the throw inside f is skipped, so work that must run regardless, such as
    // handing back a command buffer, belongs after the Hook call.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Render pipeline: ") + what + " of \"" + who + "\" failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("Render pipeline: ") + what + " of \"" + who + "\" failed");
    }
}

// The last few answers for keys that repeat a lot (a scene's few shaders and materials).
template <class K, class V, int N = 4>
struct RecentAnswers {
    // Empty slots hold a null key, so Get must not be asked for null: it would match an empty slot
    // and return a default value without calling answer.
    K keys[N] = {};
    V values[N] = {};
    int next = 0;
    template <class F>
    const V& Get(K key, F&& answer) {
        for (int i = 0; i < N; ++i)
            if (keys[i] == key) return values[i];
        // On a miss the slots are overwritten in turn: with N = 4 the fifth new key replaces the
        // first. A returned reference therefore holds just until its slot is taken again.
        const int i = next;
        next = (next + 1) % N;
        keys[i] = key;
        values[i] = answer(key);
        return values[i];
    }
};

std::string CameraName(const Camera* c) { return c && c->gameObject() ? c->gameObject()->name() : std::string(); }

// At this side in both directions an RGBA picture takes 16384 x 16384 x 4 bytes, 1 GiB; a camera
// with a larger side draws nothing.
constexpr int kMaxPictureSide = 16384;

RasterTarget View(RenderTexture& t) { return {t.pixels().data(), t.width(), t.height()}; }

void Fill(RenderTexture& t, Color bg) {
    const Color32 c(bg);
    const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    auto& p = t.pixels();
    const size_t n = p.size() / 4;
    // Whole words: a 1080p clear is one pass over 8 MB.
    std::vector<uint32_t> row(std::min<size_t>(n, 4096), word);
    // 1920 x 1080 is 2073600 words: 506 blocks of 4096 and a last one of 1024, cut by the min.
    // With no pixels the row is empty too, but the loop ends before its zero step matters.
    for (size_t i = 0; i < n; i += row.size())
        std::memcpy(p.data() + i * 4, row.data(), std::min(row.size(), n - i) * 4);
}

// The camera's target pixels: its render texture, else the screen.
uint8_t* TargetOf(Camera& cam, int& w, int& h) {
    if (auto& t = cam.targetTexture()) {
        w = t->width();
        h = t->height();
        return t->pixels().data();
    }
    auto& px = ScreenCapture::ScreenPixels();
    w = ScreenCapture::ScreenWidth();
    h = ScreenCapture::ScreenHeight();
    return px.data();
}

// Between a picture and the camera's target inside its pixel rectangle, row by row, the outside left out.
template <bool ToTarget>
void CopyRect(Camera& cam, Rect pr, RenderTexture& picture) {
    int tw = 0, th = 0;
    uint8_t* tp = TargetOf(cam, tw, th);
    if (!tp || tw <= 0 || th <= 0) return;
    const int ox = int(std::lround(pr.x)), oy = int(std::lround(pr.y));
    const int pw = picture.width(), ph = picture.height();
    // The rectangle may reach past the target. With ox = -10, a picture 100 wide and a target 50
    // wide, x runs from 10 up to 60, so picture columns 10 to 59 meet target columns 0 to 49. Rows
    // are cut in the same way.
    const int x0 = std::max(0, -ox), x1 = std::min(pw, tw - ox);
    if (x0 >= x1) return;
    for (int y = std::max(0, -oy); y < std::min(ph, th - oy); ++y) {
        uint8_t* a = tp + (size_t(y + oy) * size_t(tw) + size_t(x0 + ox)) * 4;
        uint8_t* b = picture.pixels().data() + (size_t(y) * size_t(pw) + size_t(x0)) * 4;
        if constexpr (ToTarget) std::memcpy(a, b, size_t(x1 - x0) * 4);
        else std::memcpy(b, a, size_t(x1 - x0) * 4);
    }
}
void CopyToTarget(Camera& cam, Rect pr, RenderTexture& picture) { CopyRect<true>(cam, pr, picture); }
void CopyFromTarget(Camera& cam, Rect pr, RenderTexture& picture) { CopyRect<false>(cam, pr, picture); }

}  // namespace

// --- the render context -----------------------------------------------------------------------

void ScriptableRenderContext::ExecuteCommandBuffer(CommandBuffer& cmd) { cmd.Run(*this); }

void ScriptableRenderContext::Log(std::string op, std::string args, std::vector<int32_t> drawn) const {
    if (!RenderLog::enabled()) return;
    RenderLogEntry e;
    e.frame = data_ ? data_->frame : 0;
    e.camera = CameraName(camera_);
    e.pass = passName;
    e.event = event;
    e.op = std::move(op);
    e.args = std::move(args);
    e.drawn = std::move(drawn);
    RenderLog::Add(std::move(e));
}

std::shared_ptr<RenderTexture> ScriptableRenderContext::Temporary(int id) const {
    for (auto& [k, t] : temporaries_)
        if (k == id) return t;
    return nullptr;
}

// An id names one texture at a time: asking again for a held id gives the old one back first, so
// its pixels are not to be relied on afterwards.
void ScriptableRenderContext::GetTemporary(int id, const RenderTextureDescriptor& d) {
    ReleaseTemporary(id);
    temporaries_.emplace_back(id, RenderTexture::GetTemporary(d));
}

void ScriptableRenderContext::ReleaseTemporary(int id) {
    for (auto it = temporaries_.begin(); it != temporaries_.end(); ++it)
        if (it->first == id) {
            RenderTexture::ReleaseTemporary(it->second);
            temporaries_.erase(it);
            return;
        }
}

std::shared_ptr<RenderTexture> ScriptableRenderContext::Resolve(const RenderTargetIdentifier& t) const {
    switch (t.kind) {
        case RenderTargetIdentifier::Kind::Texture: return t.texture;
        case RenderTargetIdentifier::Kind::Temporary: return Temporary(t.id);
        case RenderTargetIdentifier::Kind::CameraTarget:
            // While a camera draws, its target is the stack's picture, not the texture or screen
            // that this is copied to at the end. Without pixels it falls back to the render
            // texture, and null then means that there is none.
            if (cameraColor_) return cameraColor_;
            return camera_ ? camera_->targetTexture() : nullptr;
        default: return nullptr;
    }
}

// Selects and orders, and draws no pixels itself: culled entries are filtered by layer, rendering
// layer, shader tag and queue, sorted by precomputed keys, and their instance ids returned.
// Without a cull list the answer is empty.
std::vector<int32_t> ScriptableRenderContext::DrawRenderers(const DrawingSettings& drawing,
                                                            const FilteringSettings& filtering) {
    std::vector<int32_t> ids;
    if (!culled_) return ids;
    // Each item carries its sort keys: the sort reads no renderer. Sorting layer and order make one key, distance
    // (in the order asked) and id another, so that most comparisons are two integer ones.
    struct Item {
        uint64_t head, tail;
        int32_t queue, id;
        float distance;
    };
    std::vector<Item> items;
    const bool backToFront = drawing.sorting == SortingCriteria::CommonTransparent;
    bool anyNaN = false;
    // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7fffffff, 0
    // becomes 0x80000000 and 1 becomes 0x80000001. Without it a sorting order of -1 would land
    // after the positive ones.
    auto signedKey = [](int32_t v) { return uint32_t(v) ^ 0x80000000u; };
    // Turns a float into an integer that sorts the same way: positive values get the top bit set,
    // negative ones are inverted whole. 1.0 (0x3f800000) gives 0xbf800000 and 4.0 (0x40800000)
    // gives 0xc0800000; back to front inverts these to 0x407fffff and 0x3f7fffff, so the farther
    // one comes first. A NaN has no place in this order, hence anyNaN.
    auto distanceKey = [&](float d) {
        if (d == 0) d = 0;  // -0 sorts as +0
        uint32_t b;
        std::memcpy(&b, &d, 4);
        b = (b & 0x80000000u) ? ~b : b | 0x80000000u;
        return backToFront ? ~b : b;
    };
    const int* tags = drawing.shaderTagIds.data();
    const size_t tagCount = drawing.shaderTagIds.size();
    const std::vector<CulledRenderer>& culled = *culled_;
    RecentAnswers<const Shader*, bool> taggedShaders;
    auto tagged = [&](const Shader* shader) {
        return taggedShaders.Get(shader, [&](const Shader* s) {
            for (size_t t = 0; t < tagCount; ++t)
                if (s->FindPassByTagId(tags[t]) >= 0) return true;
            return false;
        });
    };
    const int layerMask = filtering.layerMask;
    const uint32_t renderingLayerMask = filtering.renderingLayerMask;
    const RenderQueueRange range = filtering.renderQueueRange;
    // None of the few shaders in view has a pass these tags ask for: nothing to walk.
    if (culledShaders_ && std::none_of(culledShaders_->begin(), culledShaders_->end(), tagged)) return ids;
    // Packs layer above order and distance above id: layer value 0 with order -1 gives head
    // 0x800000007fffffff, just below 0x8000000080000000 for order 0.
    auto add = [&](uint32_t i, int32_t queue) {
        const CulledRenderer& c = culled[i];
        anyNaN |= std::isnan(c.distance);
        items.push_back({uint64_t(signedKey(c.sortingLayerValue)) << 32 | signedKey(c.sortingOrder),
                         uint64_t(distanceKey(c.distance)) << 32 | signedKey(c.id), queue, c.id, c.distance});
    };
    // Neighbours mostly share a shader: its answer is kept for the next.
    const Shader* lastShader = nullptr;
    bool lastTagged = false;
    for (uint32_t i = 0; i < culled.size(); ++i) {
        const CulledRenderer& c = culled[i];
        if (!(c.layerBit & layerMask) || !c.renderer) continue;
        if (!(c.renderingLayerMask & renderingLayerMask)) continue;
        // With one material, shader and queue were stored at culling and the material is not read
        // again. With several, the first one whose shader has a wanted pass and whose queue is in
        // range decides the renderer's queue.
        if (c.single) {
            if (!c.shader || !range.Contains(c.queue)) continue;
            if (c.shader != lastShader) {
                lastShader = c.shader;
                lastTagged = tagged(c.shader);
            }
            if (lastTagged) add(i, c.queue);
            continue;
        }
        const auto& mats = c.renderer->sharedMaterials();
        for (const auto& m : mats) {
            if (!m) continue;
            const Shader* s = m->shader();
            if (!s || !tagged(s)) continue;
            const int queue = m->renderQueue();
            if (!filtering.renderQueueRange.Contains(queue)) continue;
            add(i, queue);
            break;  // a renderer is listed once, by its first drawn material
        }
    }
    // Sorting layer and order come first, then queue, distance and id. std::sort is not stable, so
    // the id is what fixes the order of two renderers at equal distance. SortingCriteria::None
    // keeps the order of the cull list.
    if (drawing.sorting != SortingCriteria::None && !anyNaN) {
        std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
            if (x.head != y.head) return x.head < y.head;
            if (x.queue != y.queue) return x.queue < y.queue;
            return x.tail < y.tail;
        });
    } else if (drawing.sorting != SortingCriteria::None) {
        std::sort(items.begin(), items.end(), [backToFront](const Item& x, const Item& y) {
            if (x.head != y.head) return x.head < y.head;
            if (x.queue != y.queue) return x.queue < y.queue;
            if (x.distance != y.distance) return backToFront ? x.distance > y.distance : x.distance < y.distance;
            return x.id < y.id;
        });
    }
    ids.reserve(items.size());
    for (const Item& it : items) ids.push_back(it.id);
    return ids;
}

// --- features -------------------------------------------------------------------------------

void RendererFeatureRegistry::RegisterType(std::string name, Make make, ReadFields read) {
    for (auto& t : FeatureTypes())
        if (t.name == name) {
            t.make = std::move(make);
            t.read = std::move(read);
            return;
        }
    FeatureTypes().push_back({std::move(name), std::move(make), std::move(read)});
}

bool RendererFeatureRegistry::Has(const std::string& name) {
    for (auto& t : FeatureTypes())
        if (t.name == name) return true;
    return false;
}

RenderPipeline& RenderPipeline::Instance() {
    static RenderPipeline* p = new RenderPipeline;
    return *p;
}

void RenderPipeline::DisposeFeatures() {
    // The list is emptied before the first Dispose runs, so a hook that looks at the features sees
    // none of the old ones, and one it adds is not swept away with them.
    auto old = std::move(features_);
    features_.clear();
    for (auto& f : old) Hook("disposal", f->name, [&] { f->Dispose(); });
}

void RenderPipeline::SetRendererAsset(std::shared_ptr<RendererAsset> asset) {
    EnsureInstalled();
    DisposeFeatures();
    asset_ = std::move(asset);
    if (!asset_) return;
    const nlohmann::json& p = asset_->properties();
    auto list = p.is_object() ? p.find("features") : p.end();
    if (!p.is_object() || list == p.end() || !list->is_array()) return;
    for (const auto& entry : *list) {
        std::string type = entry.is_object() && entry.contains("type") && entry["type"].is_string()
                               ? entry["type"].get<std::string>()
                               : std::string();
        const FeatureType* ft = nullptr;
        for (auto& t : FeatureTypes())
            if (t.name == type) ft = &t;
        if (!ft) {
            Log::Error("Render pipeline: unknown renderer feature type \"" + type + "\"");
            continue;
        }
        std::shared_ptr<ScriptableRendererFeature> f = ft->make();
        f->name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : type;
        if (entry.contains("active") && entry["active"].is_boolean()) f->isActive = entry["active"].get<bool>();
        // Fields are read before AddFeature calls Create, so Create sees the configured values. A
        // reader that throws is logged, and the feature is added with what was read so far.
        if (ft->read && entry.contains("fields"))
            Hook("fields", f->name, [&] { ft->read(*f, entry["fields"]); });
        AddFeature(std::move(f));
    }
}

void RenderPipeline::AddFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
    if (!feature) return;
    EnsureInstalled();
    // Listed before Create runs, so a feature whose Create throws stays in the list. The parameter
    // holds its own reference, which keeps the feature alive even if Create replaces the asset.
    features_.push_back(feature);
    Hook("creation", feature->name, [&] { feature->Create(); });
}

// --- installation ---------------------------------------------------------------------------

void RenderPipeline::EnsureInstalled() {
    // The loop generation the hooks were last added to. The setters below run on each call, but
    // the loop's events collect handlers, so adding twice in one generation would render the
    // cameras twice a frame. After a loop reset the generation differs and the hooks go in again.
    static uint64_t hooked = ~uint64_t(0);
    auto& loop = FrameLoop::Instance();
    Camera::SetRenderHandler([](Camera& c) { Instance().RenderSingle(c); });
    Camera::SetEnableHook([] { EnsureInstalled(); });
    Renderer::SetDestroyListener(&OnRendererGone);
    if (hooked == loop.resetGeneration()) return;
    hooked = loop.resetGeneration();
    // The canvases' update hooks in first, so cameras render after it.
    ui_detail::EnsureCanvasUpdates();
    loop.onRender.Add([] { Instance().RenderCameras(); });
    loop.onApplicationQuit.Add([] { Instance().DisposeFeatures(); });
}

// --- cameras --------------------------------------------------------------------------------

void RenderPipeline::RenderCameras() {
    ++frame_;
    // When this is false the cameras still cull, run their passes and log; the pipeline's own
    // drawing is left out.
    const bool drawing = Pictures::BeginFrame(!endCameraRendering.Empty());
    std::vector<Camera*> cams = Camera::allCameras();
    // Kept pictures of cameras no longer rendering.
    if (!pictures_.empty())
        std::erase_if(pictures_, [&](const std::unique_ptr<Picture>& p) {
            return std::none_of(cams.begin(), cams.end(), [&](Camera* c) { return c->GetInstanceID() == p->camera; });
        });
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        if (a->depth() != b->depth()) return a->depth() < b->depth();
        return a->GetInstanceID() < b->GetInstanceID();
    });
    // Handles instead of pointers: a hook of one camera may destroy another that has yet to
    // render, and Get then answers null.
    std::vector<Ref<Camera>> refs(cams.begin(), cams.end());
    std::vector<bool> used(cams.size(), false);
    for (size_t i = 0; i < refs.size(); ++i) {
        Camera* c = refs[i].Get();
        if (!c || used[i] || !c->isActiveAndEnabled()) continue;
        used[i] = true;
        std::vector<Camera*> overlays;
        if (c->renderType() == CameraRenderType::Base) {
            // A base camera takes the overlays that follow it in depth order, up to the next base,
            // if they share its target. With a base at depth 0, an overlay at 1, a base at 2 and
            // an overlay at 3, the first base gets the overlay at 1 and the second that at 3. An
            // overlay without a matching base before it stays unused here and renders by itself
            // when the outer loop gets to it.
            for (size_t j = i + 1; j < refs.size(); ++j) {
                Camera* o = refs[j].Get();
                if (!o) continue;
                if (o->renderType() == CameraRenderType::Base) break;
                if (!used[j] && o->targetTexture() == c->targetTexture()) {
                    overlays.push_back(o);
                    used[j] = true;
                }
            }
        }
        RenderCamera(*c, false, overlays, drawing, nullptr);
    }
    if (drawing) {
        // Overlay canvases go onto the screen, in pixels, after every camera.
        auto& px = ScreenCapture::ScreenPixels();
        CanvasPainter::DrawOverlays({px.data(), ScreenCapture::ScreenWidth(), ScreenCapture::ScreenHeight()});
    }
    Pictures::EndFrame();
}

void RenderPipeline::RenderSingle(Camera& camera) {
    EnsureInstalled();
    // Rendered on request: drawn at once, whatever the frame does.
    RenderCamera(camera, true, {}, true, nullptr);
}

RenderPipeline::Picture& RenderPipeline::PictureOf(Camera& camera) {
    const int32_t id = camera.GetInstanceID();
    for (auto& p : pictures_)
        if (p->camera == id) return *p;
    // Held by unique_ptr, so a returned reference stays good while cameras rendered from inside
    // this one add pictures and the vector grows.
    pictures_.push_back(std::make_unique<Picture>());
    pictures_.back()->camera = id;
    return *pictures_.back();
}

bool RenderPipeline::RefreshCullCache() {
    const auto& all = Renderer::All();
    // The cache is current while these three marks and the renderer count stay the same. They are
    // read before the rebuild, so a change made during it leaves the stored marks behind and the
    // next call rebuilds again.
    const uint64_t transforms = detail::LastTransformChangeMark(), draws = detail::LastDrawChangeMark(),
                   activation = detail::g_activeEpoch;
    if (cull_.valid && cull_.transforms == transforms && cull_.draws == draws && cull_.activation == activation &&
        cull_.entries.size() == all.size())
        return false;
    cull_.valid = true;
    cull_.transforms = transforms;
    cull_.draws = draws;
    cull_.activation = activation;
    const size_t count = all.size();
    cull_.boxes.assign(count, Bounds());
    // Boxes are kept in groups of four, 24 floats a group: four centre x, then y and z, then the
    // extents likewise, ready to load as vectors. Six renderers need (6 + 3) / 4 = 2 groups, 48
    // floats. Renderer 5 is lane 1 of group 1: its centre goes to floats 25, 29 and 33, its
    // extents to 37, 41 and 45.
    cull_.boxGroups.assign((count + 3) / 4 * 24, 0.0f);
    cull_.layerBits.assign(count, 0);
    cull_.entries.assign(count, CullCache::Entry());
    for (size_t k = 0; k < count; ++k) {
        Renderer* r = all[k];
        CullCache::Entry& e = cull_.entries[k];
        e.renderer = r;
        GameObject* go = r->gameObject();
        // A renderer that is off keeps layer bits 0, which no culling mask matches, so its empty
        // entry is not listed.
        if (!go || !r->isActiveAndEnabled()) continue;
        cull_.layerBits[k] = 1 << (go->layer() & 31);
        cull_.boxes[k] = r->bounds();
        const Bounds& b = cull_.boxes[k];
        float* g = cull_.boxGroups.data() + k / 4 * 24 + k % 4;
        g[0] = b.center.x, g[4] = b.center.y, g[8] = b.center.z;
        g[12] = b.extents.x, g[16] = b.extents.y, g[20] = b.extents.z;
        e.id = r->GetInstanceID();
        e.sortingLayerID = r->sortingLayerID();
        e.sortingOrder = r->sortingOrder();
        e.renderingLayerMask = r->renderingLayerMask();
        e.sprite = r->kind() == RendererKind::Sprite;
        const auto& mats = r->sharedMaterials();
        e.single = mats.size() == 1;
        e.material = e.single ? mats[0].get() : nullptr;
    }
    return true;
}

namespace {
struct Step {
    int event;
    ScriptableRenderPass* pass;  // null: an own step
};

// The frustum's box test for four boxes at once, with the same products and sums in the same order as
// Frustum::Touches, so that it keeps exactly what that keeps.
struct FrustumGroupTest {
    explicit FrustumGroupTest(const Frustum& f) : f(f) {
#if defined(__SSE2__)
        for (int i = 0; i < 6; ++i) {
            const Vector3 p = f.n[i];
            n[i][0] = _mm_set1_ps(p.x), n[i][1] = _mm_set1_ps(p.y), n[i][2] = _mm_set1_ps(p.z);
            a[i][0] = _mm_set1_ps(p.x < 0 ? -p.x : p.x), a[i][1] = _mm_set1_ps(p.y < 0 ? -p.y : p.y);
            a[i][2] = _mm_set1_ps(p.z < 0 ? -p.z : p.z);
            d[i] = _mm_set1_ps(f.d[i]);
        }
#endif
    }
    // Bit j: box j of the group touches the inside of every plane.
    unsigned Touches(const float* group, const Bounds* boxes, size_t count) const {
#if defined(__SSE2__)
        (void)boxes, (void)count;
        const __m128 cx = _mm_loadu_ps(group), cy = _mm_loadu_ps(group + 4), cz = _mm_loadu_ps(group + 8);
        const __m128 ex = _mm_loadu_ps(group + 12), ey = _mm_loadu_ps(group + 16), ez = _mm_loadu_ps(group + 20);
        // A lane is marked once its box lies wholly behind one plane, when n.c + d + |n|.e is
        // below 0. For the plane x >= 0 and an extent of 2, a centre at -3 gives -3 + 0 + 2 = -1
        // and is out, a centre at -1 gives 1 and stays. A box past a corner but behind no single
        // plane is kept.
        __m128 out = _mm_setzero_ps();
        for (int i = 0; i < 6; ++i) {
            const __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[i][0], ex), _mm_mul_ps(a[i][1], ey)),
                                        _mm_mul_ps(a[i][2], ez));
            const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(n[i][0], cx), _mm_mul_ps(n[i][1], cy)),
                                          _mm_mul_ps(n[i][2], cz));
            out = _mm_or_ps(out, _mm_cmplt_ps(_mm_add_ps(_mm_add_ps(dot, d[i]), r), _mm_setzero_ps()));
        }
        // movemask gives one bit per lane for the boxes that are out; inverted and cut to four
        // bits it is those that stay. Unused lanes of the last group hold zeros and may pass, so
        // the caller masks them off.
        return ~unsigned(_mm_movemask_ps(out)) & 15u;
#else
        (void)group;
        unsigned m = 0;
        for (size_t j = 0; j < count && j < 4; ++j)
            if (f.Touches(boxes[j])) m |= 1u << j;
        return m;
#endif
    }
    const Frustum& f;
#if defined(__SSE2__)
    __m128 n[6][3], a[6][3], d[6];
#endif
};
}  // namespace

// Takes one camera from culling to its end events: gather its data, cull, update the volume stack,
// pick the picture, let features queue passes, run the merged steps with the overlays in between,
// copy to the target, clean up. stackColor is the picture of the base camera this one draws over;
// when null, the camera brings its own. With drawing off, hooks, passes and log entries still run.
void RenderPipeline::RenderCamera(Camera& cameraIn, bool explicitRender, const std::vector<Camera*>& overlayList,
                                  bool drawing, std::shared_ptr<RenderTexture> stackColor) {
    // Renders nest through overlays and hooks, five deep at most. depth_ is raised before the
    // per-depth lists are picked, so their indices run from 1 to 5, and an inner camera does not
    // overwrite an outer one's lists.
    if (depth_ > 4) return;  // a camera rendered from its own hooks, again and again
    ++depth_;
    // A hook may destroy the camera being rendered; runOwn and runPass ask this handle and do
    // nothing once it is empty.
    Ref<Camera> camRef(&cameraIn);
    // Held from the start: a hook may destroy an overlay before its turn.
    std::vector<Ref<Camera>> overlays(overlayList.begin(), overlayList.end());
    RenderingData data;
    data.frame = frame_;
    CameraData& cd = data.cameraData;
    cd.camera = &cameraIn;
    cd.cameraType = cameraIn.cameraType();
    cd.renderType = cameraIn.renderType();
    if (auto& t = cameraIn.targetTexture()) cd.cameraTargetDescriptor = t->descriptor();
    else cd.cameraTargetDescriptor = RenderTextureDescriptor(cameraIn.pixelWidth(), cameraIn.pixelHeight());
    cd.cameraTargetDescriptor.depthBufferBits = 32;
    cd.view = cameraIn.worldToCameraMatrix();
    cd.projection = cameraIn.projectionMatrix();
    cd.frustum = Frustum::FromMatrix(cd.projection * cd.view);
    const Transform* ct = cameraIn.gameObject() ? cameraIn.gameObject()->transform() : nullptr;
    cd.position = ct ? ct->position() : Vector3{};

    // Culling. Listed among the active culls from the start: a log hook may destroy a renderer.
    std::vector<CulledRenderer>& culled = culledByDepth_[size_t(depth_)];
    culled.clear();
    std::vector<const Shader*>& shaders = culledShadersByDepth_[size_t(depth_)];
    shaders.clear();
    bool shadersKnown = true;  // false once a renderer with several materials or too many shaders are seen
    ActiveCulls().push_back(&culled);
    const int mask = cameraIn.cullingMask();
    RefreshCullCache();
    culled.reserve(cull_.entries.size());
    std::vector<Renderer*>& visible = data.visibleRenderers;
    visible.reserve(cull_.entries.size());
    int32_t lastLayerId = 0, lastLayerValue = SortingLayer::GetLayerValueFromID(0);
    struct ShaderAndQueue {
        const Shader* shader = nullptr;
        int32_t queue = 0;
    };
    RecentAnswers<const Material*, ShaderAndQueue> materials;
    const Material* lastMaterial = nullptr;
    ShaderAndQueue lastSq;
    bool anySprite = false;
    // Walked through plain pointers, read again after any call out (a log hook may change renderers).
    const Frustum frustum = cd.frustum;
    const Vector3 eye = cd.position;
    const FrustumGroupTest groupTest(frustum);
    const Bounds* boxes = cull_.boxes.data();
    const float* groups = cull_.boxGroups.data();
    const int* bits = cull_.layerBits.data();
    const CullCache::Entry* entries = cull_.entries.data();
    size_t count = cull_.entries.size();
    // Four boxes are tested at once; those kept are then listed one by one.
    for (size_t k0 = 0; k0 < count; k0 += 4) {
        const size_t n = std::min<size_t>(4, count - k0);
        // Renderers that are off or outside the culling mask drop out first, and a group with none
        // left skips the plane test. Looping to n also leaves the padding of the last group at 0.
        unsigned onMask = 0;
        for (size_t j = 0; j < n; ++j)
            if (bits[k0 + j] & mask) onMask |= 1u << j;
        if (!onMask) continue;
        unsigned keep = onMask & groupTest.Touches(groups + k0 / 4 * 24, boxes + k0, n);
        while (keep) {
            // Takes the lowest set bit, which the next line clears: keep = 1010 in binary gives 1,
            // then 3. Entries are thus listed in the order of the renderer list.
            const size_t k = k0 + size_t(__builtin_ctz(keep));
            keep &= keep - 1;
            const int bit = bits[k];
            const float* g = groups + k / 4 * 24 + k % 4;  // the centre, read where the test read it
            const Vector3 dv = Vector3(g[0], g[4], g[8]) - eye;
            const CullCache::Entry e = entries[k];
            if (e.sortingLayerID != lastLayerId) {
                lastLayerId = e.sortingLayerID;
                lastLayerValue = SortingLayer::GetLayerValueFromID(lastLayerId);
            }
            bool calledOut = false;
            // Neighbours mostly share a material.
            if (e.material != lastMaterial) {
                lastMaterial = e.material;
                lastSq = e.material ? materials.Get(e.material,
                                                    [&](const Material* x) {
                                                        calledOut = true;
                                                        return ShaderAndQueue{x->shader(), x->renderQueue()};
                                                    })
                                    : ShaderAndQueue{};
            }
            const ShaderAndQueue sq = lastSq;
            if (calledOut && RefreshCullCache()) {
                // A log hook changed renderers: cull again from the start (the looked-up materials stay known).
                culled.clear();
                visible.clear();
                boxes = cull_.boxes.data();
                groups = cull_.boxGroups.data();
                bits = cull_.layerBits.data();
                entries = cull_.entries.data();
                count = cull_.entries.size();
                // The answers must go together with the shader list: a shader is listed only when
                // its material misses this cache, so a kept answer would leave its shader out and
                // DrawRenderers could decide that nothing matches.
                materials = {};
                lastMaterial = nullptr;
                lastSq = {};
                anySprite = false;
                shaders.clear();
                shadersKnown = true;
                // The loop's k0 += 4 wraps this round to 0, which is well defined for an unsigned
                // type.
                k0 = size_t(-4);
                break;
            }
            // Filled in place: a copy built aside costs more than the test itself.
            CulledRenderer& c = culled.emplace_back();
            visible.push_back(e.renderer);
            c.renderer = e.renderer;
            c.id = e.id;
            c.layerBit = bit;
            c.sortingLayerValue = lastLayerValue;
            c.sortingOrder = e.sortingOrder;
            // Squared distance orders like distance and needs no root: an offset of (3, 4, 0)
            // gives 25.
            c.distance = dv.x * dv.x + dv.y * dv.y + dv.z * dv.z;
            c.renderingLayerMask = e.renderingLayerMask;
            c.shader = sq.shader;
            c.queue = sq.queue;
            c.single = e.single;
            c.sprite = e.sprite;
            anySprite |= e.sprite;
            // The shader list must be complete or not be used. The shaders of a renderer with
            // several materials are not looked up here, and the list stops at 32; in either case
            // DrawRenderers gets no list and walks the culled renderers.
            if (!e.single) shadersKnown = false;
            else if (calledOut && sq.shader && shadersKnown && std::ranges::find(shaders, sq.shader) == shaders.end()) {
                if (shaders.size() < 32) shaders.push_back(sq.shader);
                else shadersKnown = false;
            }
        }
    }
    for (Light* l : Light::All()) {
        if (!l->isActiveAndEnabled()) continue;
        const Transform* lt = l->gameObject() ? l->gameObject()->transform() : nullptr;
        if (l->type() == LightType::Directional || (lt && cd.frustum.TouchesSphere(lt->position(), l->range())))
            data.visibleLights.push_back(l);
    }
    // The camera's volume stack.
    VolumeStack* stack = nullptr;
    // Stacks are kept per camera instance id from frame to frame, made on the camera's first
    // render and updated before the hooks run, which find the result in data.volumeStack.
    for (auto& [id, s] : stacks_)
        if (id == cameraIn.GetInstanceID()) stack = s.get();
    if (!stack) {
        stacks_.emplace_back(cameraIn.GetInstanceID(), VolumeManager::CreateStack());
        stack = stacks_.back().second.get();
    }
    VolumeManager::Update(*stack);
    data.volumeStack = stack;

    ScriptableRenderContext ctx;
    ctx.camera_ = &cameraIn;
    ctx.data_ = &data;
    ctx.culled_ = &culled;
    ctx.culledShaders_ = shadersKnown ? &shaders : nullptr;
    ctx.explicitRender_ = explicitRender;
    ctx.currentTarget = RenderTargetIdentifier::CameraTarget();

    // The picture: a base camera draws its stack into a colour buffer of its pixel rectangle's size, kept across
    // frames; an overlay draws into its stack's.
    const bool ownsPicture = !stackColor;
    std::shared_ptr<RenderTexture> color = stackColor;
    Picture* picture = nullptr;
    const Rect pixelRect = cameraIn.pixelRect();
    if (drawing && ownsPicture) {
        const int pw = cameraIn.pixelWidth(), ph = cameraIn.pixelHeight();
        // Drawing stops but the render goes on, so hooks, passes and the log still run for a
        // camera without area.
        if (pw <= 0 || ph <= 0) {
            drawing = false;
        } else if (pw > kMaxPictureSide || ph > kMaxPictureSide) {
            Log::Error("Render pipeline: camera \"" + CameraName(&cameraIn) + "\" would draw " + std::to_string(pw) +
                       " x " + std::to_string(ph) + " pixels, over " + std::to_string(kMaxPictureSide) +
                       " a side; it draws nothing");
            drawing = false;
        } else {
            picture = &PictureOf(cameraIn);
            // A new picture has no content to offer a pass that runs before Begin, so its record
            // of earlier frames is reset with it.
            if (!picture->color || picture->color->width() != pw || picture->color->height() != ph) {
                picture->color = std::make_shared<RenderTexture>(pw, ph);
                picture->asideValid = false;
                picture->drawnFrame = -1;
            }
            color = picture->color;
            // What it does not clear is what its target holds: an overlay without a base, and a camera that clears
            // depth only or nothing, draw over the cameras before them.
            const CameraClearFlags flags = cameraIn.clearFlags();
            if (cameraIn.renderType() == CameraRenderType::Overlay || flags == CameraClearFlags::Depth ||
                flags == CameraClearFlags::Nothing)
                CopyFromTarget(cameraIn, pixelRect, *color);
        }
    }
    if (!color) drawing = false;
    ctx.pictures_ = drawing;
    // Null while nothing is drawn, which makes Resolve fall back to the camera's render texture.
    ctx.cameraColor_ = drawing ? color : nullptr;
    auto drawScene = [&](Camera& cam) {
        std::vector<SpriteRenderer*> sprites;
        if (anySprite)
            for (auto& c : culled)
                if (c.renderer && c.sprite)
                    if (auto* sr = dynamic_cast<SpriteRenderer*>(c.renderer)) sprites.push_back(sr);
        CanvasPainter::DrawForCamera(cam, View(*color), sprites);
    };
    auto clearPicture = [&](Camera& cam) {
        const CameraClearFlags f = cam.clearFlags();
        if (f == CameraClearFlags::SolidColor || f == CameraClearFlags::Skybox) Fill(*color, cam.backgroundColor());
    };

    // The features' hooks; the list is held so that a hook replacing the asset leaves these alive.
    auto features = features_;
    ScriptableRenderer renderer;
    // The features add their passes in a first round and set up in a second, so a set-up hook
    // finds the passes of the other features queued.
    for (auto& f : features)
        if (f->isActive) Hook("pass hook", f->name, [&] { f->AddRenderPasses(renderer, data); });
    for (auto& f : features)
        if (f->isActive && camRef) Hook("set-up hook", f->name, [&] { f->SetupRenderPasses(renderer, data); });

    std::vector<Step> steps;
    // Passes go in before the own steps and the sort is stable, so a pass whose event equals that
    // of an own step runs just before it, and passes of one event keep their queue order.
    for (ScriptableRenderPass* p : renderer.queue_) steps.push_back({p->renderPassEvent, p});
    const bool base = cameraIn.renderType() == CameraRenderType::Base;
    for (int e : {PipelineStep::Begin, PipelineStep::Shadows, PipelineStep::Opaques, PipelineStep::Sky,
                  PipelineStep::Transparents, PipelineStep::PostProcessing})
        steps.push_back({e, nullptr});
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.event < b.event; });

    auto runOwn = [&](int event) {
        ctx.event = event;
        Camera* cam = camRef.Get();
        if (!cam) return;
        switch (event) {
            case PipelineStep::Begin: {
                ctx.passName = "Begin";
                // Overlays never clear colour.
                const CameraClearFlags flags = base ? cam->clearFlags() : CameraClearFlags::Depth;
                const bool clearColor = flags == CameraClearFlags::SolidColor;
                ctx.Log("Step", clearColor                             ? "clear color"
                                : flags == CameraClearFlags::Skybox  ? "clear sky"
                                : flags == CameraClearFlags::Depth   ? "clear depth"
                                                                     : "no clear");
                // Sky and solid colour clear to the background colour; depth only and nothing keep the picture.
                if (drawing && base && ownsPicture) clearPicture(*cam);
                break;
            }
            case PipelineStep::Shadows:
                ctx.passName = "Shadows";
                ctx.Log("Step", std::to_string(data.visibleLights.size()) + " lights");
                break;
            case PipelineStep::Opaques: {
                ctx.passName = "Opaques";
                DrawingSettings d({"", kForwardTag, kUnlitTag}, SortingCriteria::CommonOpaque);
                FilteringSettings f;
                f.renderQueueRange = RenderQueueRange::opaque();
                auto ids = ctx.DrawRenderers(d, f);
                ctx.Log("Step", "opaque", std::move(ids));
                break;
            }
            case PipelineStep::Sky:
                ctx.passName = "Sky";
                ctx.Log("Step", base && cam->clearFlags() == CameraClearFlags::Skybox && RenderSettings::skybox()
                                    ? "sky " + RenderSettings::skybox()->name()
                                    : "no sky");
                break;
            case PipelineStep::Transparents: {
                ctx.passName = "Transparents";
                DrawingSettings d({"", kForwardTag, kUnlitTag}, SortingCriteria::CommonTransparent);
                FilteringSettings f;
                f.renderQueueRange = RenderQueueRange::transparent();
                auto ids = ctx.DrawRenderers(d, f);
                // Sprites draw here whatever their material.
                if (anySprite)
                    for (auto& c : culled)
                        if (c.renderer && c.sprite) ids.push_back(c.id);
                // Canvases in camera or world space draw with their camera, here.
                int canvases = 0;
                for (Canvas* cv : Canvas::enabledCanvases())
                    if (cv->isRootCanvas() && cv->renderMode() != RenderMode::ScreenSpaceOverlay &&
                        cv->worldCamera() == cam)
                        ++canvases;
                ctx.Log("Step", "transparent, " + std::to_string(canvases) + " canvases, sprites", std::move(ids));
                // Sprites and canvases are drawn into the picture here, so they paint over what a
                // pass with an earlier event left, and a later pass sees them.
                if (drawing && camRef) drawScene(*camRef.Get());
                break;
            }
            case PipelineStep::PostProcessing:
                ctx.passName = "PostProcessing";
                ctx.Log("Step", cam->renderPostProcessing() ? "post-processing" : "no post-processing");
                break;
        }
    };
    // OnCameraSetup and Configure record into one buffer; the clear is added after them, so a
    // temporary target asked for in Configure exists when it is cleared. The buffer runs and is
    // emptied before Execute, which finds its targets ready. A throw skips the rest of this pass,
    // while the buffer still goes back to the pool.
    auto runPass = [&](ScriptableRenderPass* p) {
        if (!camRef) return;
        ctx.passName = p->profilingName;
        ctx.event = p->renderPassEvent;
        CommandBuffer* cmd = CommandBufferPool::Get(p->profilingName);
        Hook("pass", p->profilingName, [&] {
            p->OnCameraSetup(*cmd, data);
            p->Configure(*cmd, cd.cameraTargetDescriptor);
            ctx.currentTarget = p->target_;
            if (p->clearColor_ || p->clearDepth_) cmd->ClearRenderTarget(p->clearDepth_, p->clearColor_, p->clearValue_);
            ctx.ExecuteCommandBuffer(*cmd);
            cmd->Clear();
            p->Execute(ctx, data);
        });
        CommandBufferPool::Release(cmd);
    };

    // Event 0 sees the previous picture without overlays; after a frame without pixels, this frame's scene.
    if (drawing && picture && base && !steps.empty() && steps.front().pass &&
        steps.front().event < PipelineStep::Begin) {
        // At frame_ 10 a picture drawn in frame 9 or 10 is fresh; one from frame 8 is cleared and
        // redrawn first.
        const bool fresh = picture->drawnFrame >= frame_ - 1;
        if (!fresh) {
            clearPicture(cameraIn);
            drawScene(cameraIn);
        } else if (picture->asideValid && picture->aside.size() == color->pixels().size()) {
            // Overlays drew into the kept picture last time, so the copy taken before them is put
            // back.
            color->pixels() = picture->aside;
        }
    }
    // With overlays the steps are cut at this event: earlier ones draw the base, the overlays
    // follow, and the rest then work on the whole stack. Without overlays the cut is put at 1 <<
    // 30, as nothing has to come in between.
    const int split = base && !overlays.empty() ? RenderPassEvent::BeforeRenderingPostProcessing : 1 << 30;
    size_t i = 0;
    for (; i < steps.size() && steps[i].event < split; ++i) steps[i].pass ? runPass(steps[i].pass) : runOwn(steps[i].event);
    if (drawing && picture) {
        // Taken before the overlays draw, as what they paint over cannot be recovered; without
        // overlays the picture itself serves the next frame.
        picture->asideValid = !overlays.empty();
        if (picture->asideValid) picture->aside = color->pixels();
    }
    // Handing over the picture makes the overlay draw into it without clearing its colour or
    // copying to the target. One switched off or destroyed by an earlier hook is skipped.
    for (auto& o : overlays)
        if (Camera* oc = o.Get(); oc && oc->isActiveAndEnabled())
            RenderCamera(*oc, explicitRender, {}, drawing, drawing ? color : nullptr);
    for (; i < steps.size(); ++i) steps[i].pass ? runPass(steps[i].pass) : runOwn(steps[i].event);
    if (drawing && picture) {
        if (Camera* cam = camRef.Get()) CopyToTarget(*cam, pixelRect, *color);
        picture->drawnFrame = frame_;
    }

    // Clean-up of every pass, then what the passes left.
    CommandBuffer* cleanup = CommandBufferPool::Get("Cleanup");
    // Each clean-up has its own Hook, so one that throws does not keep the others from recording
    // their releases.
    for (ScriptableRenderPass* p : renderer.queue_)
        Hook("clean-up", p->profilingName, [&] { p->OnCameraCleanup(*cleanup); });
    ctx.passName = "Cleanup";
    // Runs before the leftover temporaries are released, since the recorded commands may still
    // name them by id.
    ctx.ExecuteCommandBuffer(*cleanup);
    CommandBufferPool::Release(cleanup);
    while (!ctx.temporaries_.empty()) ctx.ReleaseTemporary(ctx.temporaries_.front().first);
    // The list is unregistered and depth_ lowered before the events below: a listener that renders
    // a camera uses this depth's lists again, so nothing after this point may read culled.
    std::erase(ActiveCulls(), &culled);
    culled.clear();
    --depth_;
    if (Camera* cam = camRef.Get()) cam->rendered.Raise(cam);
    if (ownsPicture) {
        // The stack's picture is on its target now.
        if (Camera* cam = camRef.Get()) endCameraRendering.Raise(cam);
        for (auto& o : overlays)
            if (Camera* oc = o.Get()) endCameraRendering.Raise(oc);
    }
}

}  // namespace engine
