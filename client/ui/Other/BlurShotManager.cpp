/*
 * Takes a snapshot by handing a new render texture to the snapshot feature, and shows it by
 * putting an instance of a template under a target one frame later. The current texture links the
 * two steps, so a snapshot has to come before the mount that shows it. A removal releases the
 * texture and destroys the instance. The Lua entry points forward to the single instance, which is
 * created when there is none.
 */
#include "client/ui/Other/BlurShotManager.h"

#include <algorithm>

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotFeature.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Pictures.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

BlurShotManager* BlurShotManager::Instance() {
    if (BlurShotManager* m = _instance.Get()) return m;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    engine::DontDestroyOnLoad(go);
    _instance = go->AddComponent<BlurShotManager>();
    return _instance.Get();
}

void BlurShotManager::Snapshot(bool ignoreUI) { PrintScreen(RplSnapshot::BlurOptions::Default, ignoreUI); }

void BlurShotManager::Snapshot(RplSnapshot::BlurOptions options, bool ignoreUI) { PrintScreen(options, ignoreUI); }

void BlurShotManager::PrintScreen(RplSnapshot::BlurOptions options, bool ignoreUI) {
    // A shift of 32 or a negative one is undefined, and a side of 0 is no texture.
    const int shift = std::clamp(options.DownSampleNum, 0, kMaxShift);
    // Written back so that the feature works with the same value the texture's size is based on.
    options.DownSampleNum = shift;
    // Each step of the shift halves the side: 1920 shifted by 2 gives 480.
    const int w = std::max(1, engine::Screen::width() >> shift);
    const int h = std::max(1, engine::Screen::height() >> shift);
    engine::RenderTextureDescriptor d(w, h, engine::RenderTextureFormat::ARGB32, 0);
    d.filterMode = engine::FilterMode::Bilinear;
    d.useMipMap = false;
    // The texture it replaces is dropped: keeping only the reference leaks one per snapshot.
    RemoveTexture();
    curTexture = std::make_shared<engine::RenderTexture>(d);
    curTexture->SetName("BlurShot");

    RplSnapshot::SnapshotFeature* feature = RplSnapshot::SnapshotFeature::Instance;
    if (!feature) {
        engine::Log::Warning("[BlurShotManager]no snapshot feature, the snapshot stays blank");
        return;
    }
    feature->blurOpt = options;
    feature->dstRT = curTexture;
    feature->RequestType = ignoreUI ? RplSnapshot::SnapshotType::BeforeUI : RplSnapshot::SnapshotType::AfterUI;
    // The next frame must draw its pixels for the copy to hold any.
    engine::Pictures::Request();
}

// The lookup relies on the name Instantiate gives the clone. Renaming the template or the instance
// without changing the constant would let a second picture be mounted on the same target.
bool BlurShotManager::CanMount(engine::GameObject* target, const std::shared_ptr<engine::RenderTexture>& texture) {
    if (!target || !texture) return false;
    return target->transform()->Find(kMountedName) == nullptr;
}

void BlurShotManager::Mount(engine::GameObject* target, float z) {
    if (!CanMount(target, curTexture)) return;
    // The target is passed as a reference, not as a pointer, because it may be destroyed while the
    // coroutine waits.
    StartCoroutine(WaitForRenderingDone(engine::Ref<engine::GameObject>(target), z));
}

engine::Routine BlurShotManager::WaitForRenderingDone(engine::Ref<engine::GameObject> target, float z) {
    // Leaves a frame for a snapshot requested just before the mount to be drawn.
    co_await engine::NextFrame{};
    // Checked again: another mount, a removal or the target's end may have come during the frame.
    engine::GameObject* parent = target.Get();
    if (!CanMount(parent, curTexture)) co_return;
    // The template is kept for later mounts; after a failed load the cache is still empty, so the
    // next mount tries again.
    if (!prefabCache) prefabCache = KrelGame::Resource::ResourceModule::LoadFromLocalRes<engine::GameObject>(kTemplatePath);
    engine::GameObject* prefab = prefabCache.Get();
    if (!prefab) {
        engine::Log::Error(std::string("[BlurShotManager]no template ") + kTemplatePath);
        co_return;
    }
    engine::GameObject* go = engine::Instantiate(prefab, parent->transform(), false);
    if (!go) co_return;
    _curBlurObj = go;
    // The first sibling is drawn before the others, which puts the picture behind the panel's own
    // content.
    go->transform()->SetAsFirstSibling();
    go->transform()->SetLocalPosition(engine::Vector3(0, 0, z));
    AdjustAllScreen(dynamic_cast<engine::RectTransform*>(go->transform()));
    engine::RawImage* image = go->GetComponent<engine::RawImage>();
    if (!image) image = go->GetComponentInChildren<engine::RawImage>();
    if (image) image->SetTexture(curTexture);
}

void BlurShotManager::AdjustAllScreen(engine::RectTransform* rt) {
    if (!rt) return;
    // A size delta of 0 makes the rectangle exactly as large as the area its anchors span.
    rt->SetSizeDelta(engine::Vector2(0, 0));
    const float width = float(engine::Screen::width()), height = float(engine::Screen::height());
    if (height <= 0 || width / height <= 2) return;
    // Reached only on screens wider than 2:1. Each side grows by half of the width beyond twice
    // the height, scaled by 750 over the height: 2400 by 1000 gives 400 * 0.5 * 750 / 1000 = 150.
    const float e = (width - 2 * height) * 0.5f * 750.0f / height;
    engine::Vector2 min = rt->offsetMin(), max = rt->offsetMax();
    min.x -= e;
    max.x += e;
    rt->SetOffsetMin(min);
    rt->SetOffsetMax(max);
}

void BlurShotManager::Remove(bool) {
    RemoveTexture();
    RemoveBlurObj();
}

void BlurShotManager::RemoveTexture() {
    if (!curTexture) return;
    curTexture->Release();
    // The local keeps the texture alive for the comparison with the feature's target after the
    // member is emptied.
    std::shared_ptr<engine::RenderTexture> gone = std::move(curTexture);
    curTexture.reset();
    // A request still pending would draw into the dropped texture.
    if (auto* f = RplSnapshot::SnapshotFeature::Instance; f && f->dstRT == gone) {
        f->dstRT.reset();
        f->RequestType = RplSnapshot::SnapshotType::None;
    }
}

void BlurShotManager::RemoveBlurObj() {
    if (engine::GameObject* go = _curBlurObj.Get()) engine::Destroy(go);
    _curBlurObj = nullptr;
}

void BlurShotManager::Lua_Snapshot(bool ignoreUI) { Instance()->Snapshot(ignoreUI); }

void BlurShotManager::Lua_Snapshot(int32_t downSampleNum, float blurSpreadSize, int32_t blurIterations, bool ignoreUI) {
    Instance()->Snapshot(RplSnapshot::BlurOptions{downSampleNum, blurSpreadSize, blurIterations}, ignoreUI);
}

void BlurShotManager::Lua_Mount(engine::GameObject* target, float z) { Instance()->Mount(target, z); }

void BlurShotManager::Lua_Remove() { Instance()->Remove(false); }

// Both references are static and outlive the object, so they are cleared by hand.
void BlurShotManager::ResetForTests() {
    if (BlurShotManager* m = _instance.Get()) engine::DestroyImmediate(m->gameObject());
    _instance = nullptr;
    prefabCache = nullptr;
}
