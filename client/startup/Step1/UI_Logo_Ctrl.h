#pragma once
// The logo pages' component on the built-in canvas "UI_Logo_Canvas": page
// set-up, fades and the page sequence. Every object reference is set in the
// template.
#include <functional>
#include <memory>
#include <vector>

#include "client/startup/Base/StartUpCallBacks.h"
#include "client/startup/Step1/LogoConfig.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Image;
class Label;
class RectTransform;
class RenderTexture;
}  // namespace engine

namespace KrelGame::StartUp {

class UI_Logo_Ctrl : public engine::Behaviour {
public:
    static constexpr const char* kImageBGName = "Image_BG";
    static constexpr float kFadeSeconds = 0.5f;

    engine::Ref<engine::GameObject> nodeText;
    engine::Ref<engine::GameObject> nodeImage;
    engine::Ref<engine::GameObject> nodeVideo;
    engine::Ref<engine::Image> m_imageBG;
    engine::Ref<engine::Image> m_imageLogo;
    engine::Ref<engine::Label> m_textTitle;
    engine::Ref<engine::Label> m_textAnnouncement;
    engine::Ref<engine::Label> m_textAntiAddiction;
    engine::Ref<engine::Label> m_textCopyRight;
    engine::Ref<engine::Image> m_fadeImage;
    std::shared_ptr<engine::RenderTexture> videoRT;
    float m_fminWaitTime = 3.0f;
    float m_fWaitStartTime = 0.0f;

    // Starts the page sequence as a routine of this component.
    void StartLogoUI(std::vector<LogoConfig> configs, std::function<void()> endCallback,
                     ShowOneLogoCallBack showOneLogo, AlignBGCallBack alignBG, CustomWaitCallBack customWait,
                     OverWaitCallBack overWait);
    engine::Routine ShowLogos(std::vector<LogoConfig> configs, std::function<void()> endCallback,
                              ShowOneLogoCallBack showOneLogo, AlignBGCallBack alignBG,
                              CustomWaitCallBack customWait, OverWaitCallBack overWait);
    engine::Routine SetupPage(LogoConfig config, AlignBGCallBack alignBG);
    engine::Routine FadeIn();
    engine::Routine FadeOut();
    // Fits the background rect to cover the screen at the canvas's scale.
    void AlignBG(engine::RectTransform* rect);

    void OnDisable() override;

    // Registers the component with the template reader (once).
    static void RegisterComponent();
};

}  // namespace KrelGame::StartUp
