#pragma once
// Keyed taps and touch pads for the scripts. A tap casts a ray from the scene camera and reports what it hit; a
// touch pad reports the finger while it moves inside its rectangle. Registering and switching on are separate,
// so a screen keeps its gestures and switches them with its visibility.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/scene/Gestry/GYTapRecognizer.h"
#include "client/scene/Gestry/GYTouchPadRecognizer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class GYInputManager : public engine::Behaviour {
public:
    using TapCallback = std::function<void(engine::Transform*, engine::Vector3)>;
    using TapsCallback = std::function<void(const std::vector<engine::Transform*>&, const std::vector<engine::Vector3>&)>;
    using PadUpdateCallback = std::function<void(engine::Vector2, engine::Vector2)>;
    using PadFinishCallback = std::function<void()>;

    struct TapInfo {
        int32_t Layer = 0;
        bool SkipUI = false;
        TapCallback OnTap;
        TapsCallback OnTaps;
        std::vector<std::string> execludeUINames;
    };
    struct TouchPadInfo {
        PadUpdateCallback OnUpdate;
        PadFinishCallback OnFinish;
        bool Running = false;
        engine::Vector2 BeginPos;
    };

    static constexpr int kMaxCacheSize = 4096;

    static GYInputManager* Inst() { return s_inst.Get(); }
    // The camera module's real camera once the game manager has one, else the main camera.
    static engine::Camera* SceneCamera();
    static int UILayerId();
    // The default tap mask: the layer named "Everything", 0 when no layer has that name.
    static int32_t EveryLayer();
    // Grows the hit buffer (never shrinks it); capped at kMaxCacheSize.
    static void ChangeCacheSize(int size);
    static size_t CacheSize();

    bool AddTap(const std::string& key, TapCallback onTapTarget, bool skipUI = false,
                std::optional<int32_t> layer = std::nullopt, const std::vector<std::string>& execludeUINames = {},
                TapsCallback onTapTargets = nullptr, float duration = 0.5f, float deltaMovement = 0.5f);
    void EnableTap(const std::string& key, bool enable);
    void RemoveTap(const std::string& key);
    bool AddTouchPad(const std::string& key, PadUpdateCallback onUpdate, PadFinishCallback onFinish,
                     std::optional<engine::Rect> rect = std::nullopt);
    void EnableTouchPad(const std::string& key, bool enable);
    void RemoveTouchPad(const std::string& key);
    void Clear();

    std::shared_ptr<GYTapRecognizer> Tap(const std::string& key) const;
    std::shared_ptr<GYTouchPadRecognizer> TouchPad(const std::string& key) const;
    const TouchPadInfo* TouchPadInfoOf(const std::string& key) const;
    bool IsEnabled(const GYAbstractGestureRecognizer* recognizer) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void Enable(const std::shared_ptr<GYAbstractGestureRecognizer>& recognizer, bool enable);
    void OnTapRecognized(GYTapRecognizer& recognizer);
    void OnTouchPadMoved(GYTouchPadRecognizer& recognizer);
    void OnTouchPadFinished(GYTouchPadRecognizer& recognizer);

    std::map<const GYAbstractGestureRecognizer*, bool> _gestureEnable;
    std::map<std::string, std::shared_ptr<GYTapRecognizer>> _taps;
    std::map<const GYTapRecognizer*, TapInfo> _tapInfos;
    std::map<std::string, std::shared_ptr<GYTouchPadRecognizer>> _touchPads;
    std::map<const GYTouchPadRecognizer*, TouchPadInfo> _touchPadInfos;

    static inline engine::Ref<GYInputManager> s_inst;
};
