#pragma once
// Blurred pictures of the screen as panel backgrounds: a snapshot asks the snapshot feature for the next game
// camera's picture, a mount puts it as a full-screen raw image behind a panel, a removal drops both. One
// persistent object "BlurShotManager", made on first use.
#include <memory>

#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotTypes.h"
#include "engine/content/RenderTexture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class RectTransform;
}

class BlurShotManager : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "BlurShotManager";
    static constexpr const char* kTemplatePath = "UIPrefab/UI_BlurBackgroundShot";
    static constexpr const char* kMountedName = "UI_BlurBackgroundShot(Clone)";
    static constexpr int kMaxShift = 15;

    static inline engine::Ref<BlurShotManager> _instance;
    static inline engine::Ref<engine::GameObject> prefabCache;

    engine::Ref<engine::GameObject> _curBlurObj;
    std::shared_ptr<engine::RenderTexture> curTexture;

    static BlurShotManager* Instance();

    void Snapshot(bool ignoreUI);
    void Snapshot(RplSnapshot::BlurOptions options, bool ignoreUI);
    void Mount(engine::GameObject* target, float z);
    // The flag does nothing.
    void Remove(bool flag = false);

    static void Lua_Snapshot(bool ignoreUI);
    static void Lua_Snapshot(int32_t downSampleNum, float blurSpreadSize, int32_t blurIterations, bool ignoreUI);
    static void Lua_Mount(engine::GameObject* target, float z);
    static void Lua_Remove();

    void PrintScreen(RplSnapshot::BlurOptions options, bool ignoreUI);
    engine::Routine WaitForRenderingDone(engine::Ref<engine::GameObject> target, float z);
    static void AdjustAllScreen(engine::RectTransform* rt);
    void RemoveTexture();
    void RemoveBlurObj();

    static void ResetForTests();

private:
    static bool CanMount(engine::GameObject* target, const std::shared_ptr<engine::RenderTexture>& texture);
};
