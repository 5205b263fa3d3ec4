/*
 * Plays the logo pages one after another as a coroutine on the canvas. For each page ShowLogos
 * awaits SetupPage, FadeIn, the hold time and FadeOut, and after the last one it calls the end
 * callback. m_fadeImage is the black cover shared by both fades: FadeOut leaves it opaque, so the
 * next page is set up out of sight. The video texture is created by the first page that needs it,
 * kept for later ones and given back in OnDisable.
 */
#include "client/startup/Step1/UI_Logo_Ctrl.h"

#include <cmath>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "engine/content/RenderTexture.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture2D.h"
#include "engine/content/VideoPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace KrelGame::StartUp {

namespace {
// Accepts null, so an element the template does not provide is simply skipped.
void SwitchOn(engine::Component* c) {
    if (c && c->gameObject()) c->gameObject()->SetActive(true);
}
}  // namespace

void UI_Logo_Ctrl::RegisterComponent() {
    // Makes repeated calls harmless; ShowLogoUI calls this each time it runs.
    if (engine::ComponentRegistry::Instance().Find("UI_Logo_Ctrl")) return;
    // The strings are the keys under which the template stores its values, so renaming one here
    // breaks the link to the template. m_imageBG, videoRT and m_fWaitStartTime are left out
    // because they are filled at run time.
    engine::RegisterComponentFields<UI_Logo_Ctrl>("UI_Logo_Ctrl", [](auto& field, auto& c) {
        field("nodeText", c.nodeText);
        field("nodeImage", c.nodeImage);
        field("nodeVideo", c.nodeVideo);
        field("m_imageLogo", c.m_imageLogo);
        field("m_textTitle", c.m_textTitle);
        field("m_textAnnouncement", c.m_textAnnouncement);
        field("m_textAntiAddiction", c.m_textAntiAddiction);
        field("m_textCopyRight", c.m_textCopyRight);
        field("m_fadeImage", c.m_fadeImage);
        field("m_fminWaitTime", c.m_fminWaitTime);
    });
}

void UI_Logo_Ctrl::StartLogoUI(std::vector<LogoConfig> configs, std::function<void()> endCallback,
                               ShowOneLogoCallBack showOneLogo, AlignBGCallBack alignBG,
                               CustomWaitCallBack customWait, OverWaitCallBack overWait) {
    StartCoroutine(ShowLogos(std::move(configs), std::move(endCallback), std::move(showOneLogo), std::move(alignBG),
                             std::move(customWait), std::move(overWait)));
}

// The parameters are taken by value because the routine outlives the call that starts it. The wait
// lambdas can then capture them by reference, as they live in the coroutine frame until it ends.
engine::Routine UI_Logo_Ctrl::ShowLogos(std::vector<LogoConfig> configs, std::function<void()> endCallback,
                                        ShowOneLogoCallBack showOneLogo, AlignBGCallBack alignBG,
                                        CustomWaitCallBack customWait, OverWaitCallBack overWait) {
    for (const LogoConfig& config : configs) {
        if (showOneLogo) showOneLogo(config.id);
        co_await SetupPage(config, alignBG);
        co_await FadeIn();
        // The clock starts after the fade-in, so the fade does not count towards the page's time
        // but the custom wait does.
        m_fWaitStartTime = engine::Time::fixedUnscaledTime();
        if (customWait) co_await engine::WaitUntil{[&customWait] { return customWait(); }};
        const float elapsed = engine::Time::fixedUnscaledTime() - m_fWaitStartTime;
        // Waits only for what the custom wait has left over: with time 3 and a custom wait of 1.2
        // seconds, 1.8 more are added; after a wait of 4 seconds, or with time 0, the page fades
        // out at once.
        if (elapsed >= 0 && config.time > 0 && elapsed < config.time)
            co_await engine::WaitForSeconds{config.time - elapsed};
        co_await FadeOut();
    }
    if (overWait) co_await engine::WaitUntil{[&overWait] { return overWait(); }};
    // Keep this last: the callback given by SubStepShowLogo destroys the canvas this component
    // sits on.
    if (endCallback) endCallback();
}

engine::Routine UI_Logo_Ctrl::SetupPage(LogoConfig config, AlignBGCallBack alignBG) {
    if (nodeText) nodeText->SetActive(false);
    if (nodeImage) nodeImage->SetActive(false);

    const bool fullImage = config.logo_type == LogoType::FullImage;
    // Only FullImage uses nodeImage; the other types, Video included, are laid out on nodeText.
    // Each node is searched for its own background child, so m_imageBG changes with the page.
    engine::GameObject* pageNode = fullImage ? nodeImage.Get() : nodeText.Get();
    engine::Transform* bgTrans = pageNode ? pageNode->transform()->Find(kImageBGName) : nullptr;
    m_imageBG = bgTrans ? bgTrans->gameObject()->GetComponent<engine::Image>() : nullptr;
    auto* bgRect = bgTrans ? dynamic_cast<engine::RectTransform*>(bgTrans) : nullptr;
    if (alignBG)
        alignBG(bgRect, gameObject());
    else
        AlignBG(bgRect);

    if (!config.logo_bg.empty()) {
        // The load suspends this routine, and the image may be destroyed meanwhile; the reference
        // is therefore tested again before use.
        engine::Ref<engine::Image> bg = m_imageBG;
        auto loader = AssetBundleModule::AssetBundleLoad::Loader();
        std::shared_ptr<engine::Texture2D> texture = co_await loader->LoadTexture(config.logo_bg, false);
        // An unreadable background leaves the page without its image.
        if (texture && bg) {
            auto sprite = engine::Sprite::Create(
                texture, engine::Rect(0, 0, float(texture->width()), float(texture->height())), engine::Vector2(0, 0));
            if (sprite) sprite->SetName(config.logo_bg);
            bg->SetSprite(std::move(sprite));
            bg->SetColor(engine::Color(1, 1, 1, 1));
        }
    }

    // An empty text leaves the label as it is.
    if (!config.copy_right.empty() && m_textCopyRight) m_textCopyRight->SetText(config.copy_right);

    switch (config.logo_type) {
        case LogoType::ALL:
            SwitchOn(m_imageLogo.Get());
            SwitchOn(m_textTitle.Get());
            SwitchOn(m_textAnnouncement.Get());
            SwitchOn(m_textAntiAddiction.Get());
            SwitchOn(m_textCopyRight.Get());
            break;
        case LogoType::KrelLogoAndHealthAnnouncement:
            SwitchOn(m_imageLogo.Get());
            SwitchOn(m_textTitle.Get());
            SwitchOn(m_textAnnouncement.Get());
            SwitchOn(m_textAntiAddiction.Get());
            break;
        case LogoType::HealthAnnouncementAndCopyRight:
            SwitchOn(m_textTitle.Get());
            SwitchOn(m_textAnnouncement.Get());
            SwitchOn(m_textAntiAddiction.Get());
            SwitchOn(m_textCopyRight.Get());
            break;
        case LogoType::KrelLogoOnly:
            SwitchOn(m_imageLogo.Get());
            break;
        case LogoType::HealthAnnouncementOnly:
            SwitchOn(m_textTitle.Get());
            SwitchOn(m_textAnnouncement.Get());
            SwitchOn(m_textAntiAddiction.Get());
            break;
        // None, FullImage and Video switch on no single elements.
        default:
            break;
    }

    const bool video = config.logo_type == LogoType::Video;
    if (video && nodeVideo) {
        if (auto* player = nodeVideo->GetComponentInChildren<engine::VideoPlayer>(true)) {
            // The first video page sizes the texture from the player's rect, rounded up to whole
            // pixels: 1279.4 by 720 gives 1280 by 720. Later pages keep the same object, so the
            // player and the raw image stay bound to it.
            if (!videoRT) {
                auto* rect = dynamic_cast<engine::RectTransform*>(player->gameObject()->transform());
                const engine::Rect r = rect ? rect->rect() : engine::Rect(0, 0, 0, 0);
                videoRT = engine::RenderTexture::GetTemporary(int(std::ceil(r.width)), int(std::ceil(r.height)));
                player->targetTexture = videoRT;
                if (auto* raw = player->gameObject()->GetComponent<engine::RawImage>()) raw->SetTexture(videoRT);
            } else {
                videoRT->Release();
            }
            // Configured before nodeVideo is switched on below, so that the player has its source
            // by the time it wakes.
            player->playOnAwake = true;
            player->source = engine::VideoPlayer::Source::Url;
            player->url = engine::Application::streamingAssetsPath() + "/" + config.asset;
        }
    }

    if (nodeText) nodeText->SetActive(!fullImage);
    if (nodeImage) nodeImage->SetActive(fullImage);
    if (nodeVideo) nodeVideo->SetActive(video);
}

// Takes the cover from opaque to clear by frame time: at 0.02 seconds a frame, alpha drops by
// 0.04, which takes about 25 frames. The reference is tested on each pass because the image can
// vanish between frames. Without a fade image both fades return at once.
engine::Routine UI_Logo_Ctrl::FadeIn() {
    engine::Ref<engine::Image> fade = m_fadeImage;
    if (!fade) co_return;
    fade->SetColor(engine::Color(0, 0, 0, 1));
    while (fade && fade->color().a > 0) {
        engine::Color c = fade->color();
        c.a -= engine::Time::deltaTime() / kFadeSeconds;
        fade->SetColor(c);
        co_await engine::NextFrame{};
    }
}

// Continues from the alpha the cover has now instead of resetting it as FadeIn does.
engine::Routine UI_Logo_Ctrl::FadeOut() {
    engine::Ref<engine::Image> fade = m_fadeImage;
    if (!fade) co_return;
    while (fade && fade->color().a < 1) {
        engine::Color c = fade->color();
        c.a += engine::Time::deltaTime() / kFadeSeconds;
        fade->SetColor(c);
        co_await engine::NextFrame{};
    }
}

void UI_Logo_Ctrl::AlignBG(engine::RectTransform* rect) {
    if (!rect) return;
    auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
    if (!scaler) scaler = gameObject()->GetComponentInParent<engine::CanvasScaler>();
    if (!scaler) return;
    const float refHeight = scaler->referenceResolution().y;
    const float screenW = float(engine::Screen::width());
    const float screenH = float(engine::Screen::height());
    const engine::Rect r = rect->rect();
    // Both heights are divisors below.
    if (r.height <= 0 || screenH <= 0) return;
    float width = 0;
    float height = 0;
    // The rect is narrower in shape than the screen, so width decides and the surplus height
    // overflows. With a reference height of 1080, a 1600 by 720 screen and a 1920 by 1080 rect,
    // width becomes 2400 and height 1350.
    if (r.width / r.height < screenW / screenH) {
        width = refHeight / screenH * screenW;
        height = width * r.height / r.width;
    } else {
        // Here height decides and the sides overflow: on a 960 by 720 screen the same rect stays
        // 1920 by 1080, while 1440 units of width are visible.
        height = refHeight;
        width = refHeight * r.width / r.height;
    }
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void UI_Logo_Ctrl::OnDisable() {
    if (videoRT) {
        engine::RenderTexture::ReleaseTemporary(videoRT);
        // Clearing the pointer keeps a second disable from releasing the texture twice and lets a
        // later video page request a new one.
        videoRT.reset();
    }
}

}  // namespace KrelGame::StartUp
