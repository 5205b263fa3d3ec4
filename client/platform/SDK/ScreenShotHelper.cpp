/*
 * Takes a screenshot with a code for the share address stamped on it, saves it as a PNG and hands
 * its path to the SDK's share plugin. StartShot arms a listener, the UI camera's end of rendering
 * triggers Capture, and SaveRoutine writes the file a frame later. StartShare sends only the path,
 * so the shot has to be saved before the SDK reads it. delayActionName links a share to its award,
 * which follows when the application resumes unless a failure reply came first.
 */
#include "client/platform/SDK/ScreenShotHelper.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "client/content/resource/FileCacheManager.h"
#include "client/platform/SDK/KrelData.h"
#include "client/platform/SDK/KrelSDKDefine.h"
#include "client/platform/SDK/PluginMessage.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/startup/StartUpController.h"
#include "client/ui/Other/BlurShotManager.h"
#include "engine/content/PngWriter.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderPipeline.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Camera.h"

namespace {

using P = krelsdk::PluginsAttrName;

// Copies `block` into `target` with its lower-left pixel at (x, y); what falls
// outside the target is left out.
void Stamp(engine::Texture2D& target, const engine::Texture2D& block, int x, int y) {
    const int tw = target.width(), th = target.height(), bw = block.width(), bh = block.height();
    // A negative start is refused whole, not clipped. Past this check at least one column and row
    // remain: a block 30 wide at x 90 in a target 100 wide copies 10 columns.
    if (x >= tw || y >= th || x < 0 || y < 0) return;
    const int cols = std::min(bw, tw - x), rows = std::min(bh, th - y);
    auto& dst = target.rawData();
    const auto& src = block.rawData();
    for (int r = 0; r < rows; ++r)
        std::memcpy(dst.data() + (size_t(y + r) * size_t(tw) + size_t(x)) * 4, src.data() + size_t(r) * size_t(bw) * 4,
                    size_t(cols) * 4);
}

}  // namespace

void RegisterScreenShotHelper() {
    if (engine::ComponentRegistry::Instance().Find("ScreenShotHelper")) return;
    engine::RegisterComponentFields<ScreenShotHelper>("ScreenShotHelper", [](auto& field, auto& c) {
        field("shareRoot", c.shareRoot);
        field("rawImage", c.rawImage);
        field("objBlack", c.objBlack);
        field("qrSize", c.qrSize);
        field("qrRatio", c.qrRatio);
    });
}

void ScreenShotHelper::Awake() {
    engine::Ref<ScreenShotHelper> self(this);
    // The function holds a Ref instead of the bare pointer and looks it up at each call, so a
    // reply that finds no component is dropped.
    ReceiveCall = [self](std::string action, std::string message, bool success) {
        if (ScreenShotHelper* helper = self.Get()) helper->OnShareReply(action, message, success);
    };
}

// Listening makes every frame draw its pixels on the CPU, so the component
// listens only while a shot waits for its frame.
void ScreenShotHelper::ListenForFrame() {
    // Handle 0 means not listening. The test keeps a second StartShot from adding a second handler
    // while the first still waits.
    if (renderingHandle_) return;
    engine::Ref<ScreenShotHelper> self(this);
    renderingHandle_ = engine::RenderPipeline::Instance().endCameraRendering.Add([self](engine::Camera* camera) {
        if (ScreenShotHelper* helper = self.Get()) helper->OnEndCameraRendering(camera);
    });
}

void ScreenShotHelper::StopListening() {
    if (renderingHandle_) engine::RenderPipeline::Instance().endCameraRendering.Remove(renderingHandle_);
    renderingHandle_ = 0;
}

void ScreenShotHelper::OnDestroy() {
    StopListening();
    texture.reset();
    ReceiveCall = nullptr;
}

void ScreenShotHelper::OnShareReply(const std::string& action, const std::string& message, bool success) {
    // A share the SDK reports as failed earns nothing.
    if (action == P::SHARE_POPONLYSHARE && !success) delayActionName.clear();
    krelsdk::CallReceiver(reveiveCallBack, mSelf, action, message, success);
}

void ScreenShotHelper::CallGetPrivacyRights() {
    engine::Log::Info("【分享】调用SDK函数判断是够有权限");
    // This message carries no plugin name.
    krelsdk::SendPluginMessage("", P::SHARE_GETPRIVACYRIGHTS, "");
}

// SaveRoutine and StartShare both take the path from here, which keeps the file written and the
// file shared the same.
std::string ScreenShotHelper::GetShareImgPath() {
    return KrelGame::Resource::FileCacheManager::Instance().GetFolderPath(kFolder) + "/" + kFileName;
}

void ScreenShotHelper::StartShot() {
    // Shown before the listener starts, so that the captured frame can already contain it.
    if (engine::GameObject* root = shareRoot.Get()) root->SetActive(true);
    StartCoroutine(ShotRoutine());
}

engine::Routine ScreenShotHelper::ShotRoutine() {
    _isPerformingScreenShot = true;
    ListenForFrame();
    co_await engine::NextFrame{};
    BlurShotManager::Instance()->Snapshot(RplSnapshot::BlurOptions::NoBlur, false);
}

void ScreenShotHelper::OnEndCameraRendering(engine::Camera* camera) {
    // The event passes in the camera that has finished, and only the UI camera's turn counts. The
    // flag limits this to one capture for a started shot.
    if (!_isPerformingScreenShot || !camera) return;
    if (camera != CameraModule::Instance()->UICamera()) return;
    Capture();
}

std::string ScreenShotHelper::ShareUrl() {
    auto* host = KrelGame::StartUp::StartUpController::Instance();
    if (!host) return "";
    // An exception let through here would leave Capture before it clears its flag and stops
    // listening.
    try {
        return host->TotalBinaryUrl();
    } catch (const std::exception& e) {
        // Before a group is located: the share carries the default address.
        engine::Log::Warning(std::string("【分享】") + e.what());
        return "";
    }
}

std::shared_ptr<engine::Texture2D> ScreenShotHelper::Url2Pixels32(const std::string& url) const {
    return Tovrel::LuaHelper::Url2Pixels32(url, qrSize, qrRatio);
}

void ScreenShotHelper::Capture() {
    const int width = engine::Screen::width(), height = engine::Screen::height();
    std::shared_ptr<engine::Texture2D> shot;
    if (width > 0 && height > 0) {
        shot = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, false);
        shot->ReadPixels(engine::Rect(0, 0, float(width), float(height)), 0, 0);
        // Stamp edits the raw pixels, so it has to run after ReadPixels, which would overwrite the
        // code, and before Apply.
        if (auto qr = Url2Pixels32(ShareUrl())) Stamp(*shot, *qr, kQrOffset, kQrOffset);
        shot->Apply();
        texture = shot;
        if (engine::RawImage* image = rawImage.Get()) {
            image->SetTexture(shot);
            image->gameObject()->SetActive(true);
        }
        if (engine::GameObject* black = objBlack.Get()) black->SetActive(true);
    }
    // Reached with an empty screen too, where nothing is saved, so that the next StartShot begins
    // afresh. The handler is removed from inside its own event.
    _isPerformingScreenShot = false;
    StopListening();
    if (shot) StartCoroutine(SaveRoutine(std::move(shot)));
}

// The shot is passed by value, so the coroutine keeps the pixels alive even if OnDestroy or a
// later capture lets go of texture. A failed write is only logged, and the snapshot is still
// removed.
engine::Routine ScreenShotHelper::SaveRoutine(std::shared_ptr<engine::Texture2D> shot) {
    co_await engine::NextFrame{};
    const std::string path = GetShareImgPath();
    std::string error;
    if (!engine::PngWriter::WriteFile(path, *shot, error))
        engine::Log::Error(engine::Format("【分享】截图保存失败:{0} {1}", path, error));
    BlurShotManager::Instance()->Remove();
}

void ScreenShotHelper::StartShare(const std::string& title, const std::string& text, int32_t shareType,
                                  const std::string& url) {
    engine::Log::Info(engine::Format("【分享】调用截图 title:{0} text:{1} shareType:{2}", title, text, shareType));
    KrelData record;
    record.SetData("title", title);
    record.SetData("text", text);
    record.SetData("images", GetShareImgPath());
    record.SetInt("type", shareType);
    record.SetData("url", url);
    record.SetData("titleUrl", "");
    record.SetData("site", "");
    record.SetData("siteUrl", "");
    krelsdk::SendPluginMessage(P::SHARE, P::SHARE_POPONLYSHARE, record.DataToString());
    // Marks an award as pending; OnShareReply clears it on failure, AwardRoutine when it grants
    // it.
    delayActionName = kAwardAction;
}

void ScreenShotHelper::OnApplicationPause(bool paused) {
    if (!paused) StartCoroutine(AwardRoutine());
}

// The second of waiting lets a failure reply arrive and cancel the award; without one the share
// counts as done. The name is cleared before the callback, so two quick resumes grant one award:
// the second routine finds it empty.
engine::Routine ScreenShotHelper::AwardRoutine() {
    co_await engine::WaitForSeconds{1.0f};
    if (delayActionName.empty()) co_return;
    delayActionName.clear();
    krelsdk::CallReceiver(reveiveCallBack, mSelf, P::SHARE_POPONLYSHARE, kAwardAction, true);
}
