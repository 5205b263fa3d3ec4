#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/content/ScreenCapture.h"
#include "engine/content/Shader.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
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
void OnRendererGone(Renderer* r) {
    for (auto* list : ActiveCulls())
        for (auto& c : *list)
            if (c.renderer == r) c.renderer = nullptr;
}

// Runs a hook; one that throws is logged and the frame goes on.
template <class F>
void Hook(const char* what, const std::string& who, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Render pipeline: ") + what + " of \"" + who + "\" failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("Render pipeline: ") + what + " of \"" + who + "\" failed");
    }
}

std::string CameraName(const Camera* c) { return c && c->gameObject() ? c->gameObject()->name() : std::string(); }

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
        case RenderTargetIdentifier::Kind::CameraTarget: return camera_ ? camera_->targetTexture() : nullptr;
        default: return nullptr;
    }
}

std::vector<int32_t> ScriptableRenderContext::DrawRenderers(const DrawingSettings& drawing,
                                                            const FilteringSettings& filtering) {
    std::vector<int32_t> ids;
    if (!culled_) return ids;
    struct Item {
        uint32_t index;
        int32_t queue;
    };
    std::vector<Item> items;
    const int* tags = drawing.shaderTagIds.data();
    const size_t tagCount = drawing.shaderTagIds.size();
    const std::vector<CulledRenderer>& culled = *culled_;
    auto tagged = [&](const Shader* s) {
        for (size_t t = 0; t < tagCount; ++t)
            if (s->FindPassByTagId(tags[t]) >= 0) return true;
        return false;
    };
    for (uint32_t i = 0; i < culled.size(); ++i) {
        const CulledRenderer& c = culled[i];
        if (!(c.layerBit & filtering.layerMask) || !c.renderer) continue;
        if (!(c.renderingLayerMask & filtering.renderingLayerMask)) continue;
        if (c.single) {
            if (c.shader && tagged(c.shader) && filtering.renderQueueRange.Contains(c.queue)) items.push_back({i, c.queue});
            continue;
        }
        const auto& mats = c.renderer->sharedMaterials();
        for (const auto& m : mats) {
            if (!m) continue;
            const Shader* s = m->shader();
            if (!s || !tagged(s)) continue;
            const int queue = m->renderQueue();
            if (!filtering.renderQueueRange.Contains(queue)) continue;
            items.push_back({i, queue});
            break;  // a renderer is listed once, by its first drawn material
        }
    }
    const bool backToFront = drawing.sorting == SortingCriteria::CommonTransparent;
    if (drawing.sorting != SortingCriteria::None) {
        std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            const CulledRenderer& x = culled[a.index];
            const CulledRenderer& y = culled[b.index];
            if (x.sortingLayerValue != y.sortingLayerValue) return x.sortingLayerValue < y.sortingLayerValue;
            if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
            if (a.queue != b.queue) return a.queue < b.queue;
            if (x.distance != y.distance) return backToFront ? x.distance > y.distance : x.distance < y.distance;
            return x.id < y.id;
        });
    }
    ids.reserve(items.size());
    for (const Item& it : items) ids.push_back(culled[it.index].id);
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
        if (ft->read && entry.contains("fields"))
            Hook("fields", f->name, [&] { ft->read(*f, entry["fields"]); });
        AddFeature(std::move(f));
    }
}

void RenderPipeline::AddFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
    if (!feature) return;
    EnsureInstalled();
    features_.push_back(feature);
    Hook("creation", feature->name, [&] { feature->Create(); });
}

// --- installation ---------------------------------------------------------------------------

void RenderPipeline::EnsureInstalled() {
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
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        if (a->depth() != b->depth()) return a->depth() < b->depth();
        return a->GetInstanceID() < b->GetInstanceID();
    });
    std::vector<Ref<Camera>> refs(cams.begin(), cams.end());
    std::vector<bool> used(cams.size(), false);
    for (size_t i = 0; i < refs.size(); ++i) {
        Camera* c = refs[i].Get();
        if (!c || used[i] || !c->isActiveAndEnabled()) continue;
        used[i] = true;
        std::vector<Camera*> overlays;
        if (c->renderType() == CameraRenderType::Base) {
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
        RenderCamera(*c, false, overlays);
    }
}

void RenderPipeline::RenderSingle(Camera& camera) {
    EnsureInstalled();
    RenderCamera(camera, true, {});
}

namespace {
struct Step {
    int event;
    ScriptableRenderPass* pass;  // null: an own step
};
}  // namespace

void RenderPipeline::RenderCamera(Camera& cameraIn, bool explicitRender, const std::vector<Camera*>& overlayList) {
    if (depth_ > 4) return;  // a camera rendered from its own hooks, again and again
    ++depth_;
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

    // Culling.
    std::vector<CulledRenderer> culled;
    const int mask = cameraIn.cullingMask();
    const auto& all = Renderer::All();
    culled.reserve(all.size());
    int32_t lastLayerId = 0, lastLayerValue = SortingLayer::GetLayerValueFromID(0);
    const size_t count = all.size();
    for (size_t k = 0; k < count; ++k) {
        Renderer* r = all[k];
        GameObject* go = r->gameObject();
        if (!go) continue;
        const int bit = 1 << (go->layer() & 31);
        if (!(bit & mask) || !r->isActiveAndEnabled()) continue;
        const Bounds b = r->bounds();
        if (!cd.frustum.Touches(b)) continue;
        const Vector3 dv = b.center - cd.position;
        // Most renderers share a sorting layer: look its value up once per run of them.
        if (r->sortingLayerID() != lastLayerId) {
            lastLayerId = r->sortingLayerID();
            lastLayerValue = SortingLayer::GetLayerValueFromID(lastLayerId);
        }
        CulledRenderer c{r, r->GetInstanceID(), bit, lastLayerValue,
                         r->sortingOrder(), dv.x * dv.x + dv.y * dv.y + dv.z * dv.z, r->renderingLayerMask()};
        c.sprite = r->kind() == RendererKind::Sprite;
        const auto& mats = r->sharedMaterials();
        if (mats.size() == 1) {
            c.single = true;
            if (const Material* m = mats[0].get()) {
                c.shader = m->shader();
                c.queue = m->renderQueue();
            }
        }
        culled.push_back(c);
    }
    data.visibleRenderers.reserve(culled.size());
    for (auto& c : culled) data.visibleRenderers.push_back(c.renderer);
    for (Light* l : Light::All()) {
        if (!l->isActiveAndEnabled()) continue;
        const Transform* lt = l->gameObject() ? l->gameObject()->transform() : nullptr;
        if (l->type() == LightType::Directional || (lt && cd.frustum.TouchesSphere(lt->position(), l->range())))
            data.visibleLights.push_back(l);
    }
    // The camera's volume stack.
    VolumeStack* stack = nullptr;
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
    ctx.explicitRender_ = explicitRender;
    ctx.currentTarget = RenderTargetIdentifier::CameraTarget();
    ActiveCulls().push_back(&culled);

    // The features' hooks; the list is held so that a hook replacing the asset leaves these alive.
    auto features = features_;
    ScriptableRenderer renderer;
    for (auto& f : features)
        if (f->isActive) Hook("pass hook", f->name, [&] { f->AddRenderPasses(renderer, data); });
    for (auto& f : features)
        if (f->isActive && camRef) Hook("set-up hook", f->name, [&] { f->SetupRenderPasses(renderer, data); });

    std::vector<Step> steps;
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
                // The picture is drawn only when asked for: an explicit render clears it.
                if (explicitRender && clearColor) {
                    auto& px = cam->targetTexture() ? cam->targetTexture()->pixels() : ScreenCapture::ScreenPixels();
                    const Color bg = cam->backgroundColor();
                    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
                    const uint8_t c[4] = {byte(bg.r), byte(bg.g), byte(bg.b), byte(bg.a)};
                    for (size_t i = 0; i + 3 < px.size(); i += 4) std::copy(c, c + 4, px.begin() + long(i));
                }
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
                for (auto& c : culled)
                    if (c.renderer && c.sprite) ids.push_back(c.id);
                // Canvases in camera or world space draw with their camera, here.
                int canvases = 0;
                for (Canvas* cv : Canvas::enabledCanvases())
                    if (cv->isRootCanvas() && cv->renderMode() != RenderMode::ScreenSpaceOverlay &&
                        cv->worldCamera() == cam)
                        ++canvases;
                ctx.Log("Step", "transparent, " + std::to_string(canvases) + " canvases, sprites", std::move(ids));
                break;
            }
            case PipelineStep::PostProcessing:
                ctx.passName = "PostProcessing";
                ctx.Log("Step", cam->renderPostProcessing() ? "post-processing" : "no post-processing");
                break;
        }
    };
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

    const int split = base && !overlays.empty() ? RenderPassEvent::BeforeRenderingPostProcessing : 1 << 30;
    size_t i = 0;
    for (; i < steps.size() && steps[i].event < split; ++i) steps[i].pass ? runPass(steps[i].pass) : runOwn(steps[i].event);
    for (auto& o : overlays)
        if (Camera* oc = o.Get(); oc && oc->isActiveAndEnabled()) RenderCamera(*oc, explicitRender, {});
    for (; i < steps.size(); ++i) steps[i].pass ? runPass(steps[i].pass) : runOwn(steps[i].event);

    // Clean-up of every pass, then what the passes left.
    CommandBuffer* cleanup = CommandBufferPool::Get("Cleanup");
    for (ScriptableRenderPass* p : renderer.queue_)
        Hook("clean-up", p->profilingName, [&] { p->OnCameraCleanup(*cleanup); });
    ctx.passName = "Cleanup";
    ctx.ExecuteCommandBuffer(*cleanup);
    CommandBufferPool::Release(cleanup);
    while (!ctx.temporaries_.empty()) ctx.ReleaseTemporary(ctx.temporaries_.front().first);
    std::erase(ActiveCulls(), &culled);
    --depth_;
    if (Camera* cam = camRef.Get()) cam->rendered.Raise(cam);
}

}  // namespace engine
