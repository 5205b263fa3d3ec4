#include "client/content/assetbundle/Load/ChangeDownloadModeGUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/ImmediateGui.h"
#include "engine/core/Screen.h"

namespace KrelGame::AssetBundleModule {

void ChangeDownloadModeGUI::SetAction(std::function<void()> okAction, std::function<void()> cancelAction,
                                      bool canCancel) {
    okAction_ = std::move(okAction);
    cancelAction_ = std::move(cancelAction);
    canCancel_ = canCancel;
    tips_ = canCancel ? "" : "（资源信息不完整，必须要更新！！！）";
    shown_ = true;
}

void ChangeDownloadModeGUI::Close() {
    shown_ = false;
    engine::Destroy(gameObject());
}

void ChangeDownloadModeGUI::Update() { OnGUI(); }

void ChangeDownloadModeGUI::OnGUI() {
    if (!shown_) return;
    const engine::GuiRect rect{float(engine::Screen::width() / 2 - 250), float(engine::Screen::height() / 2 - 100), 500,
                               200};
    std::function<void()> pressed;
    engine::ImmediateGui::Window(
        0, rect,
        [&](int32_t) {
            engine::ImmediateGui::Label({50, 50, 400, 100}, "是否需要启用ab包更新模式" + tips_, 24);
            const engine::GuiRect okRect = canCancel_ ? engine::GuiRect{50, 150, 100, 30} : engine::GuiRect{200, 150, 100, 30};
            if (engine::ImmediateGui::Button(okRect, "确定", 22) && !pressed) pressed = okAction_ ? okAction_ : [] {};
            if (canCancel_ && engine::ImmediateGui::Button({350, 150, 100, 30}, "取消", 22) && !pressed)
                pressed = cancelAction_ ? cancelAction_ : [] {};
            engine::ImmediateGui::DragWindow();
        },
        "下载模式选择", 26);
    if (pressed) {
        pressed();
        Close();
    }
}

}  // namespace KrelGame::AssetBundleModule
