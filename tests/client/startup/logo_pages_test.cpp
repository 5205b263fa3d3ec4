// The logo pages: the page list, the page sequence on the virtual clock, the
// page set-up on the built-in canvas, and the background fitting.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/startup/Step1/StepShowLogo.h"
#include "client/startup/Step1/SubStepShowLogo.h"
#include "client/startup/Step1/UI_Logo_Ctrl.h"
#include "engine/content/PngWriter.h"
#include "engine/content/RenderTexture.h"
#include "engine/content/Resources.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture2D.h"
#include "engine/content/VideoPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace KrelGame::StartUp;

// Runs step 1 on a virtual clock with a temporary folder as the streaming assets folder. Callbacks
// write into the members below, and tests steer the sequence by changing pageWait and overWait
// while it runs.
class LogoPagesTest : public krel::test::EngineFixture {
protected:
    // Most of this is process-wide state that would otherwise carry over from an earlier test. The
    // asset reader, the resource root and the canvas component must be registered before the
    // canvas template is loaded.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Platform::ResetForTests();
        engine::Prototype::InstallAssetReader();
        engine::Resources::SetRoot(krel::test::SourceDir() + "/sample/packaged/Resources");
        engine::Application::SetStreamingAssetsPath(packaged.str());
        KrelGame::AssetBundleModule::AssetBundleLoad::ResetForTests();
        // This flag is static and is set when a sub-step is torn down. It is cleared on both sides
        // of a test so that one torn-down sub-step does not affect the next test.
        SubStepShowLogo::hasDestroy = false;
        UI_Logo_Ctrl::RegisterComponent();
    }
    void TearDown() override {
        // The captured log is printed only after a failure, and before the base tear-down runs.
        if (HasFailure())
            for (const std::string& m : log->Messages()) std::cerr << "  log: " << m << "\n";
        EngineFixture::TearDown();
        engine::Resources::SetRoot("");
        engine::Platform::ResetForTests();
        SubStepShowLogo::hasDestroy = false;
    }

    void WriteConfig(const std::string& json) { packaged.Write("logo_config.json", json); }
    // Writes a real PNG of the given size into the packaged folder. A failed assertion in here
    // leaves only this helper, so the calling test carries on, already marked as failed.
    void WriteImage(const std::string& name, int w, int h) {
        engine::Texture2D tex(w, h);
        std::string error;
        ASSERT_TRUE(engine::PngWriter::WriteFile(packaged.str() + "/" + name, tex, error)) << error;
    }

    // Builds step 1 as the host does; `ended` turns true at the step's end.
    void StartStep() {
        // Fresh objects are made on each call, so a test may start the step repeatedly. The
        // recorded values such as "ended" and "shown" are not reset here; a repeating test has to
        // do that itself.
        step = std::make_shared<StepShowLogo>();
        sub = std::make_shared<SubStepShowLogo>();
        sub->OnBeforeShowLogo = [this] { ++beforeCalls; };
        // Stores the page id together with the virtual time of the call. The difference between
        // two neighbouring times is the full length of the earlier page, fades included.
        sub->showOneLogoCallBack = [this](int32_t id) {
            shown.push_back(id);
            shownAt.push_back(engine::Time::time());
        };
        // The waits go through lambdas that read the members at each call. Handing over the
        // current values instead would freeze them, and a later change of overWait in a test would
        // have no effect.
        sub->customWaitCallBack = [this] { return pageWait(); };
        sub->overWaitCallBack = [this] { return overWait; };
        step->BindSubSteps({sub});
        step->stepEndCallBack = [this] { ended = true; };
        step->Start();
    }
    // Returns null until the canvas exists, so conditions polled from the first frame on must test
    // the result before using it.
    UI_Logo_Ctrl* Ctrl() const {
        engine::GameObject* canvas = sub ? sub->LogoCanvas() : nullptr;
        return canvas ? canvas->GetComponent<UI_Logo_Ctrl>() : nullptr;
    }
    // Frames that stand still on the virtual clock while file reads finish.
    bool WaitIO(const std::function<bool()>& cond) { return loop().StepUntil(cond, 20.0); }
    // Steps frames of 0.1 s until the condition holds (at most `limit` frames).
    bool StepUntil(const std::function<bool()>& cond, int limit = 200) {
        // The condition is evaluated before each frame and once more for the return value. At 0.1
        // s per frame the default limit of 200 covers 20 s of virtual time.
        for (int i = 0; i < limit && !cond(); ++i) Step(0.1);
        return cond();
    }

    krel::test::TempDir packaged;
    std::shared_ptr<StepShowLogo> step;
    std::shared_ptr<SubStepShowLogo> sub;
    std::vector<int32_t> shown;
    std::vector<float> shownAt;
    std::function<bool()> pageWait = [] { return true; };
    bool overWait = true;
    bool ended = false;
    int beforeCalls = 0;
};

TEST_F(LogoPagesTest, PagesRunInOrderWithFadesLeastTimeAndTheStepWait) {
    WriteConfig(R"([{"id": 7, "logo_type": 1, "time": 1.0, "copy_right": "(c) Krel"},
                    {"id": 8, "logo_type": 5, "time": 0}])");
    overWait = false;
    StartStep();
    EXPECT_EQ(beforeCalls, 1);
    EXPECT_TRUE(log->Has("[Login.Step1]第一步，显示logo开始" + std::string(90, '-')));
    // The file read is waited for with the clock standing still, so disk speed does not leak into
    // the page times. Only after the first page is shown does virtual time move.
    ASSERT_TRUE(WaitIO([&] { return shown.size() == 1; }));
    ASSERT_TRUE(StepUntil([&] { return shown.size() == 2; }));
    ASSERT_NE(Ctrl(), nullptr);
    // Page 1: 0.5 s fade-in, its 1 s, 0.5 s fade-out.
    const float page1 = shownAt[1] - shownAt[0];
    // 0.5 + 1.0 + 0.5 gives 2.0 s as the least. The small tolerance is for float rounding, and the
    // upper bound leaves room for up to three 0.1 s frames lost at phase changes.
    EXPECT_GE(page1, 2.0f - 1e-4f);
    EXPECT_LE(page1, 2.3f);
    // The logo image the first page switched on stays on; the copyright text was replaced.
    EXPECT_TRUE(Ctrl()->m_imageLogo->gameObject()->activeSelf());
    EXPECT_EQ(Ctrl()->m_textCopyRight->text(), "(c) Krel");
    EXPECT_EQ(shown, (std::vector<int32_t>{7, 8}));

    // Page 2 has no time of its own: only its fades; then the black overlay
    // stays opaque until the step wait holds.
    Step(0.1, 15);
    // The 15 frames make 1.5 s, more than the 1.0 s that the two fades of page 2 need. What still
    // holds the step here is therefore the step wait alone.
    EXPECT_FALSE(ended);
    EXPECT_GE(Ctrl()->m_fadeImage->color().a, 1.0f);
    overWait = true;
    // Three frames are the limit, so the step has to end promptly once the wait holds and not
    // after another fade.
    ASSERT_TRUE(StepUntil([&] { return ended; }, 3));
    Step(0.1);
    EXPECT_EQ(engine::GameObject::Find("UI_Logo_Canvas(Clone)"), nullptr);
}

TEST_F(LogoPagesTest, APageWaitLongerThanItsTimeAddsNoFurtherWait) {
    WriteConfig(R"([{"id": 1, "time": 1.0}, {"id": 2, "time": 1.0}])");
    int calls = 0;
    // The wait first holds on call 26. Polled once per 0.1 s frame, that is about 2.5 s, well past
    // the page's own 1.0 s.
    pageWait = [&] { return ++calls > 25; };  // about 2.5 s on the first page
    StartStep();
    ASSERT_TRUE(WaitIO([&] { return shown.size() == 1; }));
    ASSERT_TRUE(StepUntil([&] { return shown.size() == 2; }));
    const float page1 = shownAt[1] - shownAt[0];
    // 0.5 + ~2.5 + 0.5, not 0.5 + 2.5 + 1 + 0.5.
    EXPECT_GE(page1, 3.4f);
    EXPECT_LE(page1, 3.8f);
}

TEST_F(LogoPagesTest, AMissingOrEmptyListLogsAndEndsTheStep) {
    // The null entry stands for no file at all. The file is removed at the start of each round, as
    // the second round would otherwise read the "[]" written by the first.
    for (const char* content : std::initializer_list<const char*>{"[]", nullptr}) {
        SCOPED_TRACE(content ? content : "(no file)");
        std::filesystem::remove(packaged.path() / "logo_config.json");
        if (content) WriteConfig(content);
        // Cleared by hand, together with the log, because the first round leaves "ended" true and
        // the wait below would then pass immediately.
        ended = false;
        log->Clear();
        StartStep();
        ASSERT_TRUE(WaitIO([&] { return ended; }));
        EXPECT_TRUE(log->Has("[Login.Step1] logo配置未设置"));
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(sub->LogoCanvas(), nullptr);
    }
}

TEST_F(LogoPagesTest, AFailingBeforeShowHookIsLoggedWithItsCodeAndEndsTheStep) {
    WriteConfig(R"([{"id": 1}])");
    step = std::make_shared<StepShowLogo>();
    sub = std::make_shared<SubStepShowLogo>();
    // The hook throws a standard exception, whose text must appear in the log next to the code
    // 10101. No frame is stepped before the checks, so the error is handled and the step ended
    // inside Start itself.
    sub->OnBeforeShowLogo = [] { throw std::runtime_error("hook broke"); };
    step->BindSubSteps({sub});
    step->stepEndCallBack = [this] { ended = true; };
    step->Start();
    EXPECT_TRUE(log->Has("[Login.Step1]显示logo错误，原因：hook broke,错误码：10101"));
    EXPECT_TRUE(ended);
}

TEST_F(LogoPagesTest, BackgroundsLoadAsLowerLeftSpritesAndAnUnreadableOneLeavesThePageWithoutIt) {
    WriteImage("bg.png", 4, 2);
    WriteConfig(R"([{"id": 1, "logo_bg": "bg.png", "time": 0},
                    {"id": 2, "logo_type": 6, "logo_bg": "missing.png", "time": 0}])");
    StartStep();
    ASSERT_TRUE(WaitIO([&] { return Ctrl() && Ctrl()->m_imageBG && Ctrl()->m_imageBG->sprite(); }));
    UI_Logo_Ctrl* ctrl = Ctrl();
    // The image is kept in a local pointer because m_imageBG is switched to another node's image
    // by the second page.
    engine::Image* textBG = ctrl->m_imageBG.Get();
    ASSERT_NE(textBG, nullptr);
    EXPECT_EQ(textBG->transform()->parent(), ctrl->nodeText->transform());
    ASSERT_NE(textBG->sprite(), nullptr);
    EXPECT_EQ(textBG->sprite()->name(), "bg.png");
    // A pivot of (0, 0) is the lower left corner, and the width of 4 shows that the sprite spans
    // the whole 4 x 2 picture.
    EXPECT_EQ(textBG->sprite()->pivot().x, 0.0f);
    EXPECT_EQ(textBG->sprite()->pivot().y, 0.0f);
    EXPECT_EQ(textBG->sprite()->rect().width, 4.0f);
    EXPECT_EQ(textBG->color().a, 1.0f);
    EXPECT_EQ(textBG->color().r, 1.0f);

    // The full-image page uses the image node's background; its file is missing.
    ASSERT_TRUE(StepUntil([&] { return shown.size() == 2; }));
    ASSERT_TRUE(WaitIO([&] { return ctrl->nodeImage->activeSelf(); }));
    EXPECT_EQ(ctrl->m_imageBG->transform()->parent(), ctrl->nodeImage->transform());
    // The missing file leaves the sprite null, but the page is still switched on and the sequence
    // still reaches its end.
    EXPECT_EQ(ctrl->m_imageBG->sprite(), nullptr);
    EXPECT_TRUE(ctrl->nodeImage->activeSelf());
    EXPECT_FALSE(ctrl->nodeText->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return ended; }));
}

TEST_F(LogoPagesTest, TheHostsFittingReplacesTheOwnAndGetsTheCanvas) {
    WriteConfig(R"([{"id": 1, "logo_type": 6, "time": 0}])");
    // The step is built by hand here because the fitting callback has to be set before Start, and
    // StartStep offers no place between the two.
    step = std::make_shared<StepShowLogo>();
    sub = std::make_shared<SubStepShowLogo>();
    engine::RectTransform* fitted = nullptr;
    engine::GameObject* root = nullptr;
    sub->alignBGCallBack = [&](engine::RectTransform* t, engine::GameObject* r) {
        fitted = t;
        root = r;
    };
    step->BindSubSteps({sub});
    step->Start();
    ASSERT_TRUE(WaitIO([&] { return fitted != nullptr; }));
    EXPECT_EQ(root, sub->LogoCanvas());
    EXPECT_EQ(fitted->gameObject()->name(), "Image_BG");
    EXPECT_EQ(fitted->parent(), Ctrl()->nodeImage->transform());
    // Untouched by the own fitting (the template's 750 x 1334).
    EXPECT_EQ(fitted->rect().width, 750.0f);
}

TEST_F(LogoPagesTest, DefaultFittingCoversTheScreenAtTheReferenceHeight) {
    struct Case {
        const char* screen;
        float w, h;
        float wantW, wantH;
    };
    // The height is fixed at 1334 units and the width follows the screen. On 1080x1920 the area is
    // about 750 x 1334, so 1000 x 500 grows by 1334 / 500 = 2.668 to 2668 x 1334. On 1920x1080 the
    // area is about 2371.6 wide, so 500 x 1000 grows by 2371.6 / 500 = 4.743 to about 2371.6 x
    // 4743.
    const Case cases[] = {
        {"1080x1920", 1000, 500, 2668.0f, 1334.0f},
        {"1920x1080", 500, 1000, 1334.0f / 1080.0f * 1920.0f, 2.0f * 1334.0f / 1080.0f * 1920.0f},
    };
    auto* prefab = engine::Resources::Load<engine::GameObject>(SubStepShowLogo::kCanvasTemplate);
    ASSERT_NE(prefab, nullptr) << ::testing::PrintToString(log->Messages());
    engine::GameObject* canvas = engine::Instantiate(prefab);
    auto* ctrl = canvas->GetComponent<UI_Logo_Ctrl>();
    ASSERT_NE(ctrl, nullptr);
    auto* bg = dynamic_cast<engine::RectTransform*>(ctrl->nodeText->transform()->Find("Image_BG"));
    ASSERT_NE(bg, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        engine::Platform::ApplySetting("screen", c.screen);
        // The size is set anew for each case, since AlignBG overwrites it with the fitted one.
        bg->SetSizeDelta({c.w, c.h});
        ctrl->AlignBG(bg);
        EXPECT_NEAR(bg->rect().width, c.wantW, 0.05f);
        EXPECT_NEAR(bg->rect().height, c.wantH, 0.05f);
    }
    EXPECT_NEAR(1334.0f / 1080.0f * 1920.0f, 2371.6f, 0.05f);
}

TEST_F(LogoPagesTest, VideoPagesMakeTheRenderTextureOnceAndReleaseItBeforeTheNext) {
    auto* prefab = engine::Resources::Load<engine::GameObject>(SubStepShowLogo::kCanvasTemplate);
    engine::GameObject* canvas = engine::Instantiate(prefab);
    auto* ctrl = canvas->GetComponent<UI_Logo_Ctrl>();
    engine::GameObject* videoObj = ctrl->nodeVideo->transform()->Find("Video")->gameObject();
    auto* rect = dynamic_cast<engine::RectTransform*>(videoObj->transform());
    // With both anchors at the same point the rectangle is exactly as large as its size delta.
    // This makes the texture size below predictable: 300.4 is rounded up to 301, and 200.0 stays
    // 200.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({300.4f, 200.0f});
    auto* player = videoObj->AddComponent<engine::VideoPlayer>();
    // Switched off so that the check for true further down proves that the page set-up turned it
    // on.
    player->playOnAwake = false;

    std::vector<std::shared_ptr<engine::RenderTexture>> seen;
    std::vector<std::string> urls;
    bool done = false;
    ctrl->StartLogoUI(
        {LogoConfig{1, LogoType::Video, "", "", 0, "a.mp4"}, LogoConfig{2, LogoType::Video, "", "", 0, "b.mp4"}},
        [&] { done = true; },
        [&](int32_t) {
            if (ctrl->videoRT) {
                // Marks the texture whenever a page callback finds one. The later check for 0 can
                // only pass if the pixels are cleared after the last such mark.
                ctrl->videoRT->pixels()[0] = 9;  // drawn by the first video
            }
        },
        nullptr,
        [&] {
            // The page wait is used as a sampling point, after the page has been set up. It may be
            // polled several times per page, so the checks compare the first and last samples and
            // require at least two.
            seen.push_back(ctrl->videoRT);
            urls.push_back(player->url);
            return true;
        },
        nullptr);
    for (int i = 0; i < 60 && !done; ++i) Step(0.1);
    ASSERT_TRUE(done);
    ASSERT_GE(seen.size(), 2u);
    ASSERT_NE(seen.front(), nullptr);
    // The same object in both samples shows that the second page reuses the texture instead of
    // taking another from the pool.
    EXPECT_EQ(seen.front(), seen.back());
    EXPECT_EQ(seen.front()->width(), 301);
    EXPECT_EQ(seen.front()->height(), 200);
    EXPECT_EQ(seen.back()->pixels()[0], 0);  // released before the second page
    EXPECT_EQ(player->targetTexture, seen.front());
    EXPECT_TRUE(player->playOnAwake);
    EXPECT_EQ(urls.back(), packaged.str() + "/b.mp4");
    EXPECT_TRUE(ctrl->nodeVideo->activeSelf());
    EXPECT_TRUE(ctrl->nodeText->activeSelf());

    // Disabling the canvas hands the texture back to the pool.
    const size_t inUse = engine::RenderTexture::TemporaryInUseCount();
    ctrl->SetEnabled(false);
    EXPECT_EQ(ctrl->videoRT, nullptr);
    // The samples in "seen" still hold the texture at this point. The count drops because the
    // texture is handed back explicitly, not because its last reference is gone.
    EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), inUse - 1);
}

TEST_F(LogoPagesTest, ATornDownSubStepIgnoresTheLaterEndOfItsPages) {
    WriteConfig(R"([{"id": 1, "time": 0}])");
    // Holding the step wait keeps the page sequence unfinished until after the tear-down.
    overWait = false;
    StartStep();
    ASSERT_TRUE(WaitIO([&] { return Ctrl() != nullptr; }));
    sub->OnDestroy();
    EXPECT_TRUE(SubStepShowLogo::hasDestroy);
    overWait = true;
    // Three seconds are ample for the page's two 0.5 s fades. The sequence has time to finish, and
    // its end must no longer reach the step's callback.
    Step(0.1, 30);
    EXPECT_FALSE(ended);
}

}  // namespace
