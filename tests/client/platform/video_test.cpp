// The video widget: preparing, its render texture, the restart after an audio
// output change, and subtitles from a packed "vo/SubContent" table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "client/platform/Video/KrelVideoCtrl.h"
#include "engine/audio/AudioSettings.h"
#include "engine/content/RenderTexture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/client/script/LuaClientFixture.h"

namespace {

using engine::LogType;

// Pack ships this as Main.lua. These tests call the widget straight from C++, so the entry
// function has nothing to do.
constexpr const char* kMain = "function Main() end";
// Cues (30, 90) and (120, 150) for row 1.
constexpr const char* kTable = R"([
  ["id", "sub_start", "sub_end", "content"],
  [1, ["00:00:01:00", "00:00:04:00"], ["00:00:03:00", "00:00:05:00"], [11, 12]],
  [5, ["00:01:02:15"], ["01:00:00:00"], [50]]
])";

// The widgets here are put together by hand from the engine's parts. Parsed subtitle rows sit in
// the static subTitleDict and render textures in a shared pool, so both are emptied around each
// test, or counts such as TemporaryInUseCount would include what an earlier test left.
class VideoTest : public krel::test::LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        KrelVideoCtrl::Clear();
        engine::RenderTexture::ReleaseAllTemporary();
    }
    void TearDown() override {
        KrelVideoCtrl::Clear();
        // The cue test switches play mode off half-way. Setting it again here keeps a test that
        // ends early from handing that state to the next one.
        engine::Application::SetIsPlaying(true);
        LuaClientFixture::TearDown();
        engine::RenderTexture::ReleaseAllTemporary();
    }
    // Packs the table (none when empty) and a packaged video "intro.mp4".
    void Pack(const std::string& table) {
        std::map<std::string, std::string> files{{"Main.lua", kMain}};
        // With no table a different config is packed instead, so the config folder exists and just
        // vo/SubContent is absent.
        if (!table.empty()) files["config/vo/SubContent.json"] = table;
        else files["config/vo/Other.json"] = "[[\"id\"], [1]]";
        PackScripts(files, {{"configs", {{"folder", "config"}}}});
        StartResources();
    }
    // Builds the widget with its image and label as separate objects wired in by hand. The size
    // matters, because the render texture is later sized from this rectangle. The label starts
    // hidden, so when it is seen active the widget must have shown it.
    KrelVideoCtrl* MakeWidget(engine::Vector2 size) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Video");
        static_cast<engine::RectTransform*>(go->transform())->SetSizeDelta(size);
        auto* ctrl = go->AddComponent<KrelVideoCtrl>();
        auto* image = engine::GameObject::CreateWith<engine::RectTransform>("VideoImage");
        ctrl->videoRawImage = image->AddComponent<engine::RawImage>();
        auto* label = engine::GameObject::CreateWith<engine::RectTransform>("SubTitle");
        ctrl->subTitle = label->AddComponent<engine::Label>();
        label->SetActive(false);
        return ctrl;
    }
    // Writes into the Android subfolder of the streaming assets, which is where the url built by
    // Prepare points. The content is no real video; the tests depend on the file being there.
    void WriteVideo(const std::string& name) {
        const std::string dir = engine::Application::streamingAssetsPath() + "/Android/";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + name) << "frames";
    }
};

TEST_F(VideoTest, TimeTextsCountFramesAtThirtyPerSecond) {
    struct Case {
        const char* text;
        float frame;
        bool formatError;
    };
    // The text is hours:minutes:seconds:frames. 00:01:02:15 is 62 seconds, so 62 * 30 + 15 = 1875,
    // and one hour is 3600 * 30 = 108000. Three parts, five parts or an empty text give 0 and one
    // logged error.
    const Case cases[] = {{"00:01:02:15", 1875, false}, {"01:00:00:00", 108000, false}, {"0:0:0:7", 7, false},
                          {"1:2:3", 0, true},           {"1:2:3:4:5", 0, true},         {"", 0, true}};
    for (const Case& c : cases) {
        // The log keeps growing over the loop, so each case compares with the count taken just
        // before its own call.
        const size_t before = log->Count(LogType::Error);
        EXPECT_EQ(KrelVideoCtrl::TimeTextToFrame(c.text), c.frame) << c.text;
        EXPECT_EQ(log->Count(LogType::Error), before + (c.formatError ? 1 : 0)) << c.text;
    }
    EXPECT_TRUE(log->Has(LogType::Error, "字幕表配置的时间格式不正确，请检查配置"));
    // Four parts that are not numbers pass the format check and fail in the number conversion,
    // which throws instead of returning 0.
    EXPECT_THROW(KrelVideoCtrl::TimeTextToFrame("aa:00:00:00"), std::invalid_argument);
}

TEST_F(VideoTest, CuesShowAndHideByFrameOneCueACall) {
    Pack(kTable);
    auto* ctrl = MakeWidget({64, 36});
    ctrl->Init(1);
    ASSERT_EQ(KrelVideoCtrl::subTitleDict.size(), 2u);
    // Row 5 comes from the table's time texts through the same conversion: 1875 and 108000 frames.
    EXPECT_EQ(KrelVideoCtrl::subTitleDict.at(5)->subStart, std::vector<float>{1875});
    EXPECT_EQ(KrelVideoCtrl::subTitleDict.at(5)->subEnd, std::vector<float>{108000});
    engine::GameObject* label = ctrl->subTitle->gameObject();
    std::vector<bool> shown;
    std::vector<int> cue;
    // Against cues (30, 90) and (120, 150): 20 is too early, 60 shows cue 0, 100 is past 90 and so
    // hides it and moves the index to 1, 130 shows cue 1, and 160 hides it and leaves the index at
    // 2, one past the last cue.
    for (int frame : {20, 60, 100, 130, 160}) {
        ctrl->UpdateSubTittle(frame);
        shown.push_back(label->activeSelf());
        cue.push_back(ctrl->subTitleIndex);
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(cue, (std::vector<int>{0, 0, 1, 1, 2}));
    EXPECT_EQ(ctrl->subTitle->text(), "") << "in play mode the scripts write the text";

    // A second Init starts again from cue 0. Going from 60 to 130 skips the gap between the cues,
    // so this one call has to leave cue 0 and end with the label up for cue 1.
    ctrl->Init(1);
    ctrl->UpdateSubTittle(60);
    ctrl->UpdateSubTittle(130);
    EXPECT_TRUE(label->activeSelf()) << "a jump moves on to the next cue";
    EXPECT_EQ(ctrl->subTitleIndex, 1);

    // Outside play mode the cue's text id is written.
    engine::Application::SetIsPlaying(false);
    ctrl->Init(1);
    ctrl->UpdateSubTittle(60);
    EXPECT_EQ(ctrl->subTitle->text(), "11");
    engine::Application::SetIsPlaying(true);

    // No row for the id, or no id: nothing changes.
    ctrl->Init(9);
    // The label is switched on by hand, so a call that wrongly hid it would be noticed.
    label->SetActive(true);
    ctrl->UpdateSubTittle(60);
    EXPECT_TRUE(label->activeSelf());
    ctrl->Init(0);
    ctrl->UpdateSubTittle(10);
    EXPECT_TRUE(label->activeSelf());
    KrelVideoCtrl::Clear();
    EXPECT_TRUE(KrelVideoCtrl::subTitleDict.empty());
}

// Row 2 has two start times but a single end time. Init asks for row 1, which is well formed, and
// still fails because the table is checked as a whole while it is read.
TEST_F(VideoTest, AMalformedRowIsRaisedToInitAndKeepsNothing) {
    Pack(R"([
      ["id", "sub_start", "sub_end", "content"],
      [1, ["00:00:01:00"], ["00:00:03:00"], [11]],
      [2, ["00:00:01:00", "00:00:02:00"], ["00:00:03:00"], [21, 22]]
    ])");
    auto* ctrl = MakeWidget({8, 8});
    // A try block instead of EXPECT_THROW, because the message has to name the faulty row. FAIL
    // leaves the test if Init returns normally.
    try {
        ctrl->Init(1);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "[LanguageModule]vo/SubContent 格式错误, id：2");
    }
    EXPECT_TRUE(log->HasPart("[字幕]vo/SubContent id:2"));
    EXPECT_TRUE(KrelVideoCtrl::subTitleDict.empty()) << "a table that fails is not kept half-read";
    EXPECT_THROW(ctrl->Init(1), std::runtime_error) << "read again on the next Init";
}

// The exception and the log line carry nearly the same text but differ by one colon before the
// path, so each is matched with its own literal.
TEST_F(VideoTest, AMissingTableIsRaisedToInit) {
    Pack("");
    auto* ctrl = MakeWidget({8, 8});
    try {
        ctrl->Init(3);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "[字幕]SubContent文件为空或不存在：:vo/SubContent");
    }
    EXPECT_TRUE(log->Has(LogType::Error, "[字幕]SubContent文件为空或不存在：vo/SubContent"));
    ctrl->Init(0);  // no subtitles: no table needed
    EXPECT_TRUE(ctrl->renderTexture);
}

// Each Prepare must call its callback exactly once, whether the video loads, is missing, or is
// replaced by a later Prepare before a frame has passed. Scripts waiting on a callback would
// otherwise hang or go on twice.
TEST_F(VideoTest, EveryPrepareAnswersOnceAndTheTextureFollowsTheRectangle) {
    Pack("");
    WriteVideo("intro.mp4");
    auto* ctrl = MakeWidget({100.2f, 50.5f});
    int a = 0, b = 0, c = 0;
    ctrl->Prepare("missing.mp4", true, [&] { ++a; });
    ctrl->Prepare("intro.mp4", true, [&] { ++b; });
    ASSERT_TRUE(ctrl->renderTexture);
    // Sizes are rounded up: 100.2 becomes 101, where rounding to the nearest would give 100, and
    // 50.5 becomes 51.
    EXPECT_EQ(ctrl->renderTexture->width(), 101);
    EXPECT_EQ(ctrl->renderTexture->height(), 51);
    EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), 1u) << "one texture for both";
    EXPECT_EQ(ctrl->GetVideoPlayer()->targetTexture, ctrl->renderTexture);
    EXPECT_EQ(ctrl->GetRawImage()->texture(), ctrl->renderTexture);
    EXPECT_TRUE(ctrl->GetVideoPlayer()->noCameraAlpha);
    EXPECT_FALSE(ctrl->GetVideoPlayer()->playOnAwake);
    EXPECT_EQ(ctrl->GetVideoPlayer()->url, engine::Application::streamingAssetsPath() + "/Android/intro.mp4");
    Step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(ctrl->GetVideoPlayer()->isPrepared());
    // Three more frames give a callback that was kept by mistake the chance to fire again.
    Step(0.125, 3);
    EXPECT_EQ(a + b, 2) << "answered once";

    // The same video again still answers; a missing one logs its error.
    ctrl->Prepare("intro.mp4", true, [&] { ++c; });
    Step();
    EXPECT_EQ(c, 1);
    // A failed load answers too, which brings c to 2. The sum a + b staying at 2 shows that the
    // earlier callbacks were not called again.
    ctrl->Prepare("gone.mp4", false, [&] { ++c; });
    Step(0.125, 2);
    EXPECT_EQ(c, 2);
    EXPECT_TRUE(log->HasPart("KrelVideoCtrl Prepare error:"));
    EXPECT_EQ(a + b, 2);

    ctrl->ReleaseRT();
    EXPECT_FALSE(ctrl->renderTexture);
    EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), 0u);
    // Init alone takes a texture from the pool again, so the disabling below has something to give
    // back.
    ctrl->Init(0);
    EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), 1u);
    ctrl->SetEnabled(false);
    EXPECT_FALSE(ctrl->renderTexture) << "disabling gives it back";
    EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), 0u);
}

TEST_F(VideoTest, AnAudioOutputChangeRestartsPlaybackWhereItWas) {
    Pack("");
    WriteVideo("intro.mp4");
    auto* ctrl = MakeWidget({16, 9});
    ctrl->Prepare("intro.mp4", true, [ctrl] { ctrl->Play(); });
    // The first frame lets the preparation finish and its callback start playback; the four
    // half-second frames after it carry the time past 1.5.
    Step(0.5, 1);
    Step(0.5, 4);
    engine::VideoPlayer* player = ctrl->GetVideoPlayer();
    ASSERT_TRUE(player->isPlaying());
    const double at = player->time();
    EXPECT_GT(at, 1.5);
    EXPECT_EQ(player->frame(), int64_t(at * 30));

    engine::AudioSettings::RaiseConfigurationChanged(true);
    EXPECT_TRUE(log->Has(LogType::Log, "【视频】切换设备后重新播放"));
    // The position is restored within the event itself, before a frame runs. The player may need a
    // moment to get going again, so after two half-second steps the time is only bounded, between
    // at and at + 1.0.
    EXPECT_DOUBLE_EQ(player->time(), at);
    Step(0.5, 2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GE(player->time(), at);
    EXPECT_LE(player->time(), at + 1.0);

    // Paused or disabled: nothing restarts.
    const size_t restarts = log->CountPart("切换设备后重新播放");
    ctrl->Pause(true);
    engine::AudioSettings::RaiseConfigurationChanged(false);
    ctrl->Pause(false);
    ctrl->SetEnabled(false);
    engine::AudioSettings::RaiseConfigurationChanged(true);
    EXPECT_EQ(log->CountPart("切换设备后重新播放"), restarts);
}

TEST_F(VideoTest, ReleaseDestroysTheWidget) {
    Pack(kTable);
    auto* ctrl = MakeWidget({8, 8});
    ctrl->Init(1);
    // Frame 100 is past the first cue's end at 90, which moves the index to 1. Without this the
    // check for 0 after Release would prove nothing.
    ctrl->UpdateSubTittle(100);
    engine::Ref<engine::GameObject> go(ctrl->gameObject());
    ctrl->Release();
    // Release defers the destruction to the next frame, so the widget's fields can still be read
    // here but not after Step. The Ref then turns false once the object is gone.
    EXPECT_EQ(ctrl->subTitleIndex, 0);
    EXPECT_FALSE(ctrl->titleConfig);
    EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), 0u);
    Step();
    EXPECT_FALSE(go);
    EXPECT_EQ(KrelVideoCtrl::subTitleDict.size(), 2u) << "the shared rows stay";
}

}  // namespace
