#pragma once
// The render pipeline. In the frame loop's rendering hook (after the canvases'
// update and the camera brains) every enabled camera renders, by depth, ties in
// creation order. A base camera is followed by the overlay cameras of the same
// target, by depth, until the next base camera; overlays never clear colour,
// and the base camera's passes at 550 and later run after its overlays, so that
// "after post-processing" includes the interface.
//
// Pixels (drawn only in frames that something reads, see Pictures.h): a base
// camera draws its stack into a colour buffer of its pixel rectangle's size,
// kept across frames, then onto its target (its render texture, or the screen
// inside its viewport). At event 0 a base camera's passes see its previous
// picture without its overlays (kept aside for this); after a frame without
// pixels, this frame's picture without overlays, drawn first. From its clear
// on they see what is drawn so far; an overlay's passes see the stack's.
//
// Per camera: the features' pass hooks enqueue passes, their set-up hooks run,
// then the passes run in event order (equal events in enqueue order), each
// configured and executed; every pass's clean-up runs when the camera is done.
// The pipeline's own steps sit at odd events between the features' ones: begin
// and clear 25, shadows 75, opaques 275, sky 375, transparents 475 (canvases and
// sprites too), post-processing 575.
//
// Renderer asset record (a content record, or made in code):
//   {"features": [{"type": "CustomRendererFeature", "name": "Custom", "active": true, "fields": {...}}]}
// Types are looked up among the registered feature types; an unknown one is
// logged and the rest are made.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/RecordAsset.h"
#include "engine/content/RenderTexture.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Frustum.h"
#include "engine/render/Volume.h"
#include "engine/ui/Camera.h"

namespace engine {

class Light;
class Material;
class Renderer;
class Shader;

struct RenderPassEvent {
    static constexpr int BeforeRendering = 0;
    static constexpr int BeforeRenderingShadows = 50;
    static constexpr int AfterRenderingShadows = 100;
    static constexpr int BeforeRenderingPrePasses = 150;
    static constexpr int BeforeRenderingOpaques = 250;
    static constexpr int AfterRenderingOpaques = 300;
    static constexpr int BeforeRenderingSkybox = 350;
    static constexpr int AfterRenderingSkybox = 400;
    static constexpr int BeforeRenderingTransparents = 450;
    static constexpr int AfterRenderingTransparents = 500;
    static constexpr int BeforeRenderingPostProcessing = 550;
    static constexpr int AfterRenderingPostProcessing = 600;
    static constexpr int AfterRendering = 1000;
};

// The pipeline's own steps.
struct PipelineStep {
    static constexpr int Begin = 25;
    static constexpr int Shadows = 75;
    static constexpr int Opaques = 275;
    static constexpr int Sky = 375;
    static constexpr int Transparents = 475;
    static constexpr int PostProcessing = 575;
};

// The pass tags the own opaque and transparent steps draw (untagged passes too).
inline constexpr const char* kForwardTag = "KrelForward";
inline constexpr const char* kUnlitTag = "KrelUnlit";

struct CameraData {
    Camera* camera = nullptr;
    CameraType cameraType = CameraType::Game;
    CameraRenderType renderType = CameraRenderType::Base;
    RenderTextureDescriptor cameraTargetDescriptor;
    Frustum frustum;
    Vector3 position;
    Matrix4x4 view;
    Matrix4x4 projection;
    bool isSceneViewCamera() const { return cameraType == CameraType::SceneView; }
    bool isPreviewCamera() const { return cameraType == CameraType::Preview; }
};

struct RenderingData {
    CameraData cameraData;
    std::vector<Renderer*> visibleRenderers;  // culling mask and frustum
    std::vector<Light*> visibleLights;        // creation order
    VolumeStack* volumeStack = nullptr;
    int64_t frame = 0;
};

// What a camera's culling kept, with what filtering and sorting need: the
// passes of one camera read these, so a renderer's material, layers or sorting
// changed by a hook show from the next camera rendered.
struct CulledRenderer {
    Renderer* renderer = nullptr;  // null once destroyed mid-render
    int32_t id = 0;
    int layerBit = 0;
    int32_t sortingLayerValue = 0;
    int32_t sortingOrder = 0;
    float distance = 0;  // squared, camera to bounds centre
    // A renderer with one material keeps its shader and queue here (looked up once per camera).
    uint32_t renderingLayerMask = 0;
    const Shader* shader = nullptr;
    int32_t queue = 0;
    bool single = false;
    bool sprite = false;
};

class ScriptableRenderContext {
public:
    void ExecuteCommandBuffer(CommandBuffer& cmd);
    void Submit() {}

    Camera* camera() const { return camera_; }
    const RenderingData* renderingData() const { return data_; }
    // Draws the culled renderers the settings select; answers their ids in draw order.
    std::vector<int32_t> DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering);

    // Temporary targets by property id (made from the render texture pool).
    std::shared_ptr<RenderTexture> Temporary(int id) const;
    void GetTemporary(int id, const RenderTextureDescriptor& d);
    void ReleaseTemporary(int id);
    std::shared_ptr<RenderTexture> Resolve(const RenderTargetIdentifier& t) const;
    RenderTargetIdentifier currentTarget;

    // Whether this camera draws pixels now (pass operations on pixels act only then).
    bool pictures() const { return pictures_; }
    // The camera's colour buffer while it draws (what the camera target means to passes).
    const std::shared_ptr<RenderTexture>& cameraColor() const { return cameraColor_; }

    // For the log.
    void Log(std::string op, std::string args, std::vector<int32_t> drawn = {}) const;
    std::string passName;
    int event = 0;

private:
    friend class RenderPipeline;
    Camera* camera_ = nullptr;
    RenderingData* data_ = nullptr;
    std::vector<CulledRenderer>* culled_ = nullptr;
    // The shaders of the culled renderers with one material, when those are all of them.
    const std::vector<const Shader*>* culledShaders_ = nullptr;
    bool explicitRender_ = false;
    bool pictures_ = false;
    std::shared_ptr<RenderTexture> cameraColor_;
    std::vector<std::pair<int, std::shared_ptr<RenderTexture>>> temporaries_;
};

class ScriptableRenderPass {
public:
    explicit ScriptableRenderPass(std::string profilingName = {},
                                  int event = RenderPassEvent::AfterRenderingOpaques)
        : profilingName(std::move(profilingName)), renderPassEvent(event) {}
    virtual ~ScriptableRenderPass() = default;
    std::string profilingName;
    int renderPassEvent;

    virtual void OnCameraSetup(CommandBuffer&, const RenderingData&) {}
    virtual void Configure(CommandBuffer&, const RenderTextureDescriptor&) {}
    virtual void Execute(ScriptableRenderContext& context, RenderingData& data) = 0;
    virtual void OnCameraCleanup(CommandBuffer&) {}

    // Where the pass draws (the camera's colour target unless set) and what it clears first.
    void ConfigureTarget(RenderTargetIdentifier t) { target_ = std::move(t); }
    void ConfigureClear(bool color, bool depth, Color c) {
        clearColor_ = color;
        clearDepth_ = depth;
        clearValue_ = c;
    }
    const RenderTargetIdentifier& configuredTarget() const { return target_; }

private:
    friend class RenderPipeline;
    RenderTargetIdentifier target_ = RenderTargetIdentifier::CameraTarget();
    bool clearColor_ = false, clearDepth_ = false;
    Color clearValue_{0, 0, 0, 0};
};

class ScriptableRenderer {
public:
    void EnqueuePass(ScriptableRenderPass* pass) {
        if (pass) queue_.push_back(pass);
    }
    RenderTargetIdentifier cameraColorTarget() const { return RenderTargetIdentifier::CameraTarget(); }
    const std::vector<ScriptableRenderPass*>& enqueued() const { return queue_; }

private:
    friend class RenderPipeline;
    std::vector<ScriptableRenderPass*> queue_;
};

class ScriptableRendererFeature {
public:
    virtual ~ScriptableRendererFeature() = default;
    std::string name;
    bool isActive = true;
    void SetActive(bool v) { isActive = v; }
    virtual void Create() = 0;
    virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) = 0;
    virtual void SetupRenderPasses(ScriptableRenderer&, const RenderingData&) {}
    virtual void Dispose() {}
};

class RendererAsset : public RecordAsset {
public:
    RendererAsset() = default;
    explicit RendererAsset(nlohmann::json record) : RecordAsset(std::move(record)) {}
    int classId() const override { return 0; }
};

class RendererFeatureRegistry {
public:
    using Make = std::function<std::shared_ptr<ScriptableRendererFeature>()>;
    using ReadFields = std::function<void(ScriptableRendererFeature&, const nlohmann::json&)>;
    template <class T>
    static void Register(std::string name, std::function<void(T&, const nlohmann::json&)> read = {}) {
        RegisterType(
            std::move(name), [] { return std::make_shared<T>(); },
            read ? ReadFields([read](ScriptableRendererFeature& f, const nlohmann::json& j) { read(static_cast<T&>(f), j); })
                 : ReadFields());
    }
    static void RegisterType(std::string name, Make make, ReadFields read);
    static bool Has(const std::string& name);
};

class RenderPipeline {
public:
    static RenderPipeline& Instance();
    // Disposes the features of the asset in use, then makes those of `asset`.
    void SetRendererAsset(std::shared_ptr<RendererAsset> asset);
    const std::shared_ptr<RendererAsset>& rendererAsset() const { return asset_; }
    // Features made in code join the renderer (made at once).
    void AddFeature(std::shared_ptr<ScriptableRendererFeature> feature);
    const std::vector<std::shared_ptr<ScriptableRendererFeature>>& features() const { return features_; }
    template <class T>
    T* GetFeature() const {
        for (auto& f : features_)
            if (auto* t = dynamic_cast<T*>(f.get())) return t;
        return nullptr;
    }
    // Disposes every feature (at quit and between tests).
    void DisposeFeatures();

    // One frame: every enabled camera, in stacks.
    void RenderCameras();
    // One camera alone (Camera::Render).
    void RenderSingle(Camera& camera);
    int64_t frame() const { return frame_; }

    // For each camera of a stack in rendering order, once the stack's picture is on its target. Listeners make
    // every frame draw its pixels while subscribed.
    Event<Camera*> endCameraRendering;
    // Drops the cameras' kept pictures (tests).
    void ResetPictures() { pictures_.clear(); }

    // Hooks the pipeline into the frame loop and the cameras (again after a reset).
    static void EnsureInstalled();

private:
    RenderPipeline() = default;
    struct StackEntry;
    void RenderCamera(Camera& camera, bool explicitRender, const std::vector<Camera*>& overlays, bool drawing,
                      std::shared_ptr<RenderTexture> stackColor);
    // A base camera's picture, kept across frames, and the same without its overlays (what event 0 sees).
    struct Picture {
        int32_t camera = 0;
        std::shared_ptr<RenderTexture> color;
        std::vector<uint8_t> aside;
        int64_t drawnFrame = -1;
        bool asideValid = false;
    };
    Picture& PictureOf(Camera& camera);
    std::vector<std::unique_ptr<Picture>> pictures_;
    // What culling reads of every renderer, side by side so that a render walks
    // these and touches a renderer only for what it keeps. Made again when a
    // transform, an activation or anything else it reads has changed.
    struct CullCache {
        struct Entry {
            Renderer* renderer = nullptr;
            const Material* material = nullptr;  // the only one, else null
            int32_t id = 0, sortingLayerID = 0, sortingOrder = 0;
            uint32_t renderingLayerMask = 0;
            bool single = false, sprite = false;
        };
        bool valid = false;
        uint64_t transforms = 0, draws = 0, activation = 0;
        std::vector<Bounds> boxes;
        // The boxes again, four at a time: centres x, y, z then extents x, y, z of each group of four.
        std::vector<float> boxGroups;
        std::vector<int> layerBits;  // 0 where not drawn (no object, inactive or disabled)
        std::vector<Entry> entries;
    };
    // True when it was made again.
    bool RefreshCullCache();
    CullCache cull_;
    // Each nesting depth's cull list, kept for its storage.
    std::array<std::vector<CulledRenderer>, 6> culledByDepth_;
    std::array<std::vector<const Shader*>, 6> culledShadersByDepth_;
    std::shared_ptr<RendererAsset> asset_;
    std::vector<std::shared_ptr<ScriptableRendererFeature>> features_;
    std::vector<std::pair<int32_t, std::unique_ptr<VolumeStack>>> stacks_;
    int64_t frame_ = 0;
    int depth_ = 0;  // cameras rendering inside one another (a hook may render a camera)
};

// The pipeline's shader pass tags, global values and keywords are the client's;
// this turns a tag list into ids once.
std::vector<int> ShaderTagIds(const std::vector<std::string>& tags);

}  // namespace engine
