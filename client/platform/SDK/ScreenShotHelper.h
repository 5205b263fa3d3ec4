#pragma once
// The share panel's component: it captures the interface camera's frame, stamps
// a QR code of the client's download address into its lower-left corner, saves
// it as the share image and shares it through the SDK's "SHARE" plugin. The
// SDK's "SHARE" replies go to its script receiver; a resume after a share tells
// the scripts to hand out the share reward.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/content/Texture2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Camera;
}

class ScreenShotHelper : public engine::Behaviour {
public:
    using ReceiveCallBack = std::function<void(std::string action, std::string message, bool success)>;
    static constexpr const char* kFolder = "screenshot";
    static constexpr const char* kFileName = "ShotScreen2Share.png";
    static constexpr const char* kAwardAction = "StartAutoTakeAward";
    // Where the QR block goes, from the lower-left corner.
    static constexpr int kQrOffset = 20;

    engine::Ref<engine::GameObject> shareRoot;
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::GameObject> objBlack;
    std::shared_ptr<engine::Texture2D> texture;
    int32_t qrSize = 256;
    float qrRatio = 0.6f;
    // Where the listener sends "SHARE" replies; none until set.
    static inline ReceiveCallBack ReceiveCall;
    engine::lua::LuaFunction reveiveCallBack;
    engine::lua::LuaTable mSelf;
    bool _isPerformingScreenShot = false;
    // "StartAutoTakeAward" while a share waits for its outcome, else empty.
    std::string delayActionName;

    void SetSelf(engine::lua::LuaTable self) { mSelf = std::move(self); }
    void CallGetPrivacyRights();
    static std::string GetShareImgPath();
    void StartShot();
    void StartShare(const std::string& title, const std::string& text, int32_t shareType, const std::string& url);
    // The QR code of the text (the home-page setting for an empty one), scaled by qrRatio; null when it cannot be
    // made.
    std::shared_ptr<engine::Texture2D> Url2Pixels32(const std::string& url) const;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // The capture at the end of a camera's rendering (the interface camera's only).
    void OnEndCameraRendering(engine::Camera* camera);
    // The address the QR code holds: the full-package address, else "" (the default address).
    static std::string ShareUrl();

private:
    void OnShareReply(const std::string& action, const std::string& message, bool success);
    void Capture();
    void ListenForFrame();
    void StopListening();
    engine::Routine ShotRoutine();
    engine::Routine SaveRoutine(std::shared_ptr<engine::Texture2D> shot);
    engine::Routine AwardRoutine();
    engine::EventHandle renderingHandle_ = 0;
};

void RegisterScreenShotHelper();
