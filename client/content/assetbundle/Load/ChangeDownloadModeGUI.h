#pragma once
// The developer dialog that asks whether bundle downloads are on.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace KrelGame::AssetBundleModule {

class ChangeDownloadModeGUI : public engine::Behaviour {
public:
    void SetAction(std::function<void()> okAction, std::function<void()> cancelAction, bool canCancel);
    // Hides the dialog and destroys its object.
    void Close();
    void Update() override;
    void OnGUI();

    bool IsShown() const { return shown_; }

private:
    std::function<void()> okAction_;
    std::function<void()> cancelAction_;
    bool canCancel_ = true;
    bool shown_ = false;
    std::string tips_;
};

}  // namespace KrelGame::AssetBundleModule
