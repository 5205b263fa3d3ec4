// The console view over the real start-up screens: the update panel and the
// native boxes from the sample's built-in templates, on the virtual clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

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
#include "engine/core/Platform.h"
#include "engine/core/RunSettings.h"
#include "engine/scene/Prototype.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestPaths.h"

namespace {

using KrelGame::StartUp::StartUpUIManager;
using KrelGame::StartUp::UIResUpdateCtrl;

// What the view writes, read back as text.
class Capture {
public:
    // open_memstream grows a heap buffer and stores its address and length in data_ and size_.
    // Both are up to date only after a flush or a close.
    Capture() { file_ = open_memstream(&data_, &size_); }
    ~Capture() {
        // Close before free: closing may still write to the buffer, and afterwards the buffer
        // belongs to the caller.
        std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() { return file_; }
    std::string Text() {
        // Without the flush, data_ and size_ could lag behind what was written.
        std::fflush(file_);
        return std::string(data_, size_);
    }
    // Splits at newlines. A last line without one still counts, while a closing newline adds no
    // empty line: "a\nb" and "a\nb\n" both give two lines.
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

// Counts matches that do not overlap, so "aa" is found twice in "aaaa". `part` must not be empty,
// or the search would never move forward.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Gives each test the sample's Resources folder, a small English text table and fresh UI
// singletons.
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
        // Makes indexes 0 to 44 valid. Entries not set below stay empty; those that are set supply
        // the texts the box tests look for.
        en.BundleStringList.assign(45, "");
        en.BundleStringList[5] = "OK";
        en.BundleStringList[6] = "Cancel";
        en.BundleStringList[10] = "Notice";
        // {0:0.00} prints the number with two decimals: 3 * 1024 * 1024 bytes show as "3.00 MB" in
        // the prompt test.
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
    // Runs in both SetUp and TearDown, so a test neither inherits panels and boxes from an earlier
    // one nor leaves its own behind.
    static void Reset() {
        StartUpUIManager::ResetForTests();
        UI_MessageBox_Manager::ResetForTests();
        Tovrel::PanelManager::Clear();
        UIManager::ResetForTests();
    }
    static StartUpUIManager& UI() { return StartUpUIManager::Instance(); }
    UIResUpdateCtrl* OpenPanel() {
        UI().ShowResUpdateUI();
        // One frame passes before the panel is read. The result can still be null, which the
        // callers check.
        Step();
        return UI().uiResUpdateCtrl.Get();
    }
    // The options hold the captures' FILE pointers, so the tests declare the captures before the
    // view: locals are destroyed in reverse order, and the streams outlive it. With a width of 10,
    // each # stands for a tenth.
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
    // 0.5 of 10 cells fills 5. The texts follow with single spaces and the last one after " | ";
    // an empty text leaves no separator, as the other cases show.
    EXPECT_EQ(V::BarLine(0.5f, "50.00%", "Updating", "1.0MB/2.0MB", 10), "[#####.....] 50.00% Updating | 1.0MB/2.0MB");
    EXPECT_EQ(V::BarLine(1.0f, "100.00%", "Done", "", 10), "[##########] 100.00% Done");
    // Out-of-range values are drawn at the ends, never past them.
    EXPECT_EQ(V::BarLine(7.0f, "", "", "", 4), "[####]");
    // The newline in a text turns into a space, because a bar must stay on one line.
    EXPECT_EQ(V::BarLine(-1.0f, "", "a\nb", "", 4), "[....] a b");
}

TEST_F(TerminalViewTest, OffATerminalPrintsALinePerChangeOnly) {
    Capture out, err;
    krel::app::TerminalView view(Into(out, err, false));
    view.Attach();
    UIResUpdateCtrl* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->ChangeState(KrelGame::StartUp::UIResUpdateStateEnum::ResUpdating);
    // 0.25 comes twice so that an unchanged value is covered too: it must not print its line
    // again.
    for (float v : {0.25f, 0.25f, 0.5f, 1.0f}) {
        panel->SetProcessBarValue(v);
        // The second number is the share v of the 3 MB in the third: at 0.25 it is 786432 of
        // 3145728.
        panel->SetInfo(1024.0f * 1024.0f, int64_t(v * 3 * 1024 * 1024), 3 * 1024 * 1024);
        Step(0.1, 3);  // several frames, the state line's dots moving
    }
    // Detach comes before the text is read, so anything it writes is checked as well.
    view.Detach();
    std::string text = out.Text();
    // Carriage returns and escape sequences only make sense on a terminal; in a file or a pipe
    // they would be noise.
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    EXPECT_EQ(text.find("\033["), std::string::npos) << text;
    std::vector<std::string> lines = out.Lines();
    ASSERT_FALSE(lines.empty());
    // Starts at 1 because each line is compared with the one before it. The same text may come
    // back later, only not twice in a row.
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
    // Logged while the 50% bar is on screen, so the view has to clear the bar, write the line to
    // err, and draw again.
    engine::Log::Info("a log line");
    panel->SetProcessBarValue(1.0f);
    Step();
    view.Detach();
    std::string text = out.Text();
    // Every draw clears the line first; nothing but the final newline ends a bar line.
    EXPECT_GE(Count(text, "\r\033[K"), 3u) << text;
    // The one newline is the final one. A second would mean that a redraw moved down the screen
    // and left an old bar behind.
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
    // Ten frames of 0.5 s make 5 s, well past the one second after which the download prompt is
    // pressed.
    Step(0.5, 10);
    EXPECT_EQ(otherOk, 0);
    EXPECT_NE(out.Text().find("[Box] "), std::string::npos) << out.Text();
    // The first box is closed and a frame passes, so the prompt opens with no other box on screen.
    UI_MessageBox_Manager::GetInst()->CloseUI();
    Step();

    int accepted = 0;
    UI().ShowAssetsNeedUpdateMessageBox(3 * 1024 * 1024, [&] { ++accepted; });
    Step(0.25, 3);  // 0.75 s
    EXPECT_EQ(accepted, 0) << "not before a second";
    // The total is now 0.75 + 0.5 = 1.25 s, just past the second.
    Step(0.25, 2);
    EXPECT_EQ(accepted, 1);
    // Two more seconds, long enough for a second press to show if the view did not remember the
    // first.
    Step(0.25, 8);
    EXPECT_EQ(accepted, 1) << "pressed once";
    std::string text = out.Text();
    EXPECT_NE(text.find("[Box] Game data update: 3.00 MB of game data need to be downloaded. Start now?"),
              std::string::npos)
        << text;
    EXPECT_EQ(Count(text, "pressing OK on the download prompt"), 1u) << text;
    view.Detach();
}

// The box answer presses one button of every box, the prompt too, a second after it opens; Cancel is the
// last button, so an OK-only box gets its OK.
TEST_F(TerminalViewTest, TheBoxAnswerPressesEveryBoxAfterASecond) {
    using A = krel::app::TerminalView::Options::BoxAnswer;
    // `oks` and `cancels` are the callback counts expected at the end. An OK-only box has no
    // cancel callback, so its answer counts under `oks` even for "cancel".
    struct Case {
        const char* setting;
        A answer;
        bool okCancelBox;
        int oks, cancels;
    } cases[] = {
        {"ok", A::Ok, true, 1, 0},         {"cancel", A::Cancel, true, 0, 1},
        {"ok", A::Ok, false, 1, 0},        {"cancel", A::Cancel, false, 1, 0},
        {"none", A::None, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + (c.okCancelBox ? " OK/Cancel" : " OK"));
        // The setting is only checked for how it is read back. The view under test gets its answer
        // through the options below.
        engine::Platform::ApplySetting("box-answer", c.setting);
        EXPECT_EQ(krel::app::TerminalView::BoxAnswerSetting(), c.answer);
        Capture out, err;
        auto options = Into(out, err, false);
        options.boxAnswer = c.answer;
        krel::app::TerminalView view(options);
        view.Attach();
        int oks = 0, cancels = 0;
        if (c.okCancelBox)
            UI().ShowMessageBoxOKCancel(KrelGame::StartUp::MessageType::NetworkError, 10311, [&] { ++oks; },
                                        [&] { ++cancels; });
        else
            UI().ShowMessageBoxOK(KrelGame::StartUp::MessageType::NetworkError, 10311, [&] { ++oks; });
        // 0.75 s, still too early; the eight frames after the check bring it to 2.75 s, where a
        // repeated press would show as a count of 2.
        Step(0.25, 3);
        EXPECT_EQ(oks + cancels, 0) << "not before a second";
        Step(0.25, 8);
        EXPECT_EQ(oks, c.oks);
        EXPECT_EQ(cancels, c.cancels);
        view.Detach();
        // The fixture resets only between tests, so each case closes its box itself. With "none"
        // the box is still open here.
        UI_MessageBox_Manager::GetInst()->CloseUI();
        Step();
    }
    // An unknown word is refused with an exception, not read as one of the three answers.
    EXPECT_THROW(engine::Platform::ApplySetting("box-answer", "yes"), engine::PlatformSettingError);
    // The setting outlives the test unless removed, and later tests in the same process would see
    // it.
    engine::RunSettings::Remove("box-answer");
}

// On a terminal, Enter presses OK and Esc Cancel of the box on screen; keys with no box change nothing.
TEST_F(TerminalViewTest, EnterAndEscAnswerTheBoxOnATerminal) {
    // A pseudo-terminal: bytes written to the master arrive at the slave as if typed. O_NOCTTY
    // keeps it from becoming the test's controlling terminal.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // grantpt and unlockpt have to succeed before the slave side can be opened.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    // Taken once, before any view attaches, so each case is compared with the untouched mode.
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    // Both newline and carriage return count as Enter. "\033[A" is the up arrow: it starts with
    // the Esc byte but must not be taken for Esc.
    struct Key {
        const char* bytes;
        int oks, cancels;
    } keys[] = {{"\n", 1, 0}, {"\r", 1, 0}, {"\033", 0, 1}, {"\033[A", 0, 0}, {"x", 0, 0}};
    for (const Key& k : keys) {
        SCOPED_TRACE(testing::PrintToString(std::string(k.bytes)));
        Capture out, err;
        auto options = Into(out, err, true);
        options.in = slave;
        krel::app::TerminalView view(options);
        view.Attach();
        // A key pressed before any box is dropped.
        ASSERT_EQ(write(master, "\n", 1), 1);
        // The frames let the view read the early key while there is no box. Opening the box first
        // would let that Enter press its OK.
        Step(0.1, 2);
        int oks = 0, cancels = 0;
        UI().ShowMessageBoxOKCancel(KrelGame::StartUp::MessageType::NetworkError, 10311, [&] { ++oks; },
                                    [&] { ++cancels; });
        Step(0.1, 2);
        ASSERT_EQ(write(master, k.bytes, strlen(k.bytes)), ssize_t(strlen(k.bytes)));
        Step(0.1, 3);
        EXPECT_EQ(oks, k.oks);
        EXPECT_EQ(cancels, k.cancels);
        view.Detach();
        termios after{};
        ASSERT_EQ(tcgetattr(slave, &after), 0);
        // c_lflag holds the echo and line-buffering flags, the ones a program changes to read
        // single keys.
        EXPECT_EQ(after.c_lflag, before.c_lflag) << "the terminal's mode is given back";
        // The arrow and "x" leave the box open, so it is closed before the next key's turn.
        UI_MessageBox_Manager::GetInst()->CloseUI();
        Step();
    }
    close(slave);
    close(master);
}

}  // namespace
