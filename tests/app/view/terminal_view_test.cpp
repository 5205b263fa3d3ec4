// The console view over the real start-up screens: the update panel and the
// native boxes from the sample's built-in templates, on the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/TerminalView.h"
#include "client/startup/UI/StartUpUIManager.h"
#include "client/startup/UI/UIResUpdateCtrl.h"
#include "client/startup/language/LanguageModule.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/scene/Prototype.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestPaths.h"

namespace {

using KrelGame::StartUp::StartUpUIManager;
using KrelGame::StartUp::UIResUpdateCtrl;

// What the view writes, read back as text.
class Capture {
public:
    Capture() { file_ = open_memstream(&data_, &size_); }
    ~Capture() {
        std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() { return file_; }
    std::string Text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::string text = Text(), line;
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    }

private:
    std::FILE* file_ = nullptr;
    char* data_ = nullptr;
    size_t size_ = 0;
};

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class TerminalViewTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Reset();
        engine::Prototype::InstallAssetReader();
        engine::Resources::SetRoot(krel::test::SourceDir() + "/sample/packaged/Resources");
        using namespace KrelGame::Language;
        LanguageConfig en;
        en.Language = engine::SystemLanguage::English;
        en.BundleStringList.assign(45, "");
        en.BundleStringList[5] = "OK";
        en.BundleStringList[6] = "Cancel";
        en.BundleStringList[10] = "Notice";
        en.BundleStringList[41] = "{0:0.00} MB of game data need to be downloaded. Start now?";
        en.BundleStringList[42] = "Game data update";
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        LanguageModule::Instance().Init1({{en}}, {{"English"}, {}});
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Reset();
        engine::Resources::SetRoot("");
        KrelGame::Language::LanguageModule::ResetForTests();
    }
    static void Reset() {
        StartUpUIManager::ResetForTests();
        UI_MessageBox_Manager::ResetForTests();
        Tovrel::PanelManager::Clear();
        UIManager::ResetForTests();
    }
    static StartUpUIManager& UI() { return StartUpUIManager::Instance(); }
    UIResUpdateCtrl* OpenPanel() {
        UI().ShowResUpdateUI();
        Step();
        return UI().uiResUpdateCtrl.Get();
    }
    static krel::app::TerminalView::Options Into(Capture& out, Capture& err, bool terminal) {
        krel::app::TerminalView::Options o;
        o.out = out.file();
        o.err = err.file();
        o.terminal = terminal;
        o.barWidth = 10;
        return o;
    }
};

TEST(TerminalViewBar, DrawsValueAndTexts) {
    using V = krel::app::TerminalView;
    EXPECT_EQ(V::BarLine(0.0f, "", "", "", 10), "[..........]");
    EXPECT_EQ(V::BarLine(0.5f, "50.00%", "Updating", "1.0MB/2.0MB", 10), "[#####.....] 50.00% Updating | 1.0MB/2.0MB");
    EXPECT_EQ(V::BarLine(1.0f, "100.00%", "Done", "", 10), "[##########] 100.00% Done");
    // Out-of-range values are drawn at the ends, never past them.
    EXPECT_EQ(V::BarLine(7.0f, "", "", "", 4), "[####]");
    EXPECT_EQ(V::BarLine(-1.0f, "", "a\nb", "", 4), "[....] a b");
}

TEST_F(TerminalViewTest, OffATerminalPrintsALinePerChangeOnly) {
    Capture out, err;
    krel::app::TerminalView view(Into(out, err, false));
    view.Attach();
    UIResUpdateCtrl* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->ChangeState(KrelGame::StartUp::UIResUpdateStateEnum::ResUpdating);
    for (float v : {0.25f, 0.25f, 0.5f, 1.0f}) {
        panel->SetProcessBarValue(v);
        panel->SetInfo(1024.0f * 1024.0f, int64_t(v * 3 * 1024 * 1024), 3 * 1024 * 1024);
        Step(0.1, 3);  // several frames, the state line's dots moving
    }
    view.Detach();
    std::string text = out.Text();
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    EXPECT_EQ(text.find("\033["), std::string::npos) << text;
    std::vector<std::string> lines = out.Lines();
    ASSERT_FALSE(lines.empty());
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i], lines[i - 1]) << "a line repeats: " << lines[i];
    EXPECT_EQ(Count(text, "100.00%"), 1u) << text;
    EXPECT_EQ(Count(text, "50.00%"), 1u) << text;
    EXPECT_NE(lines.back().find("[##########]"), std::string::npos) << text;
    // The log stays with the engine's own sink off a terminal.
    EXPECT_EQ(err.Text(), "");
}

TEST_F(TerminalViewTest, OnATerminalRedrawsInPlaceWithLogLinesAbove) {
    Capture out, err;
    krel::app::TerminalView view(Into(out, err, true));
    view.Attach();
    UIResUpdateCtrl* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetProcessBarValue(0.5f);
    Step();
    engine::Log::Info("a log line");
    panel->SetProcessBarValue(1.0f);
    Step();
    view.Detach();
    std::string text = out.Text();
    // Every draw clears the line first; nothing but the final newline ends a bar line.
    EXPECT_GE(Count(text, "\r\033[K"), 3u) << text;
    EXPECT_EQ(Count(text, "\n"), 1u) << text;
    EXPECT_NE(text.find("50.00%"), std::string::npos);
    EXPECT_NE(text.rfind("100.00%"), std::string::npos);
    // The log line is written after the bar stepped aside, then the bar comes back.
    EXPECT_NE(err.Text().find("[Log] a log line\n"), std::string::npos) << err.Text();
    EXPECT_TRUE(log->Has("a log line")) << "the other sinks still see it";
}

TEST_F(TerminalViewTest, PressesOnlyThePromptsOkAfterASecond) {
    Capture out, err;
    krel::app::TerminalView view(Into(out, err, false));
    view.Attach();

    // Another box first: shown, never pressed, however long it stays.
    int otherOk = 0;
    UI().ShowMessageBoxOK(KrelGame::StartUp::MessageType::NetworkError, 10313, [&] { ++otherOk; });
    Step(0.5, 10);
    EXPECT_EQ(otherOk, 0);
    EXPECT_NE(out.Text().find("[Box] "), std::string::npos) << out.Text();
    UI_MessageBox_Manager::GetInst()->CloseUI();
    Step();

    int accepted = 0;
    UI().ShowAssetsNeedUpdateMessageBox(3 * 1024 * 1024, [&] { ++accepted; });
    Step(0.25, 3);  // 0.75 s
    EXPECT_EQ(accepted, 0) << "not before a second";
    Step(0.25, 2);
    EXPECT_EQ(accepted, 1);
    Step(0.25, 8);
    EXPECT_EQ(accepted, 1) << "pressed once";
    std::string text = out.Text();
    EXPECT_NE(text.find("[Box] Game data update: 3.00 MB of game data need to be downloaded. Start now?"),
              std::string::npos)
        << text;
    EXPECT_EQ(Count(text, "pressing OK on the download prompt"), 1u) << text;
    view.Detach();
}

}  // namespace
