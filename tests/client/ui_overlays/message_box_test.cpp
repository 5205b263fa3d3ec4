/*
 * Tests the message box manager with the template from the packaged resources, which loads at
 * once, so no server or waiting is needed. The manager shows one box at a time, can stack the one
 * it replaces, and lists the texts of unique requests to refuse repeats. CloseUI() removes the
 * shown box and brings back the top of the stack; with an empty stack the manager itself goes
 * away. Callbacks write to a vector local to each test, which shows what ran and in which order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "OverlayFixture.h"
#include "tests/support/EngineFixture.h"

using namespace overlaytest;

class MessageBoxTest : public krel::test::EngineFixture {
protected:
    // The reset comes before the resources and texts are set, so nothing from an earlier test is
    // left in the singletons.
    void SetUp() override {
        EngineFixture::SetUp();
        ResetOverlays();
        UseBuiltInResources();
        SetLanguage();
    }
    void TearDown() override {
        // Printed before the base teardown, while the captured engine log is still there to
        // explain a failure.
        if (HasFailure())
            for (const std::string& m : log->Messages()) std::fprintf(stderr, "log: %s\n", m.c_str());
        EngineFixture::TearDown();
        ResetOverlays();
        engine::Resources::SetRoot("");
        KrelGame::Language::LanguageModule::ResetForTests();
    }

    // After the last close this yields a fresh manager, so a test can ask again straight away.
    static UI_MessageBox_Manager* M() { return UI_MessageBox_Manager::GetInst(); }
    // Looks without creating: null means that there is no manager, or that it shows no box.
    static UI_MessageBox_Update* Box() {
        return UI_MessageBox_Manager::HasInstance() ? M()->MessageBox() : nullptr;
    }
    // A unique, pushed request whose buttons record into `log`.
    static void Ask(const std::string& title, const std::string& text, std::vector<std::string>& log,
                    bool unique = true, bool push = true, const std::string& ok = "", const std::string& cancel = "") {
        // `text` is captured by copy because it may be a temporary at the call. `log` is captured
        // by reference, so the vector must outlive every press. The `true` after the callbacks
        // shows the cancel button.
        M()->ShowMessageBox_OKCancel(
            title, text, [&log, text] { log.push_back(text + ":ok"); }, [&log, text] { log.push_back(text + ":cancel"); },
            [&log, text] { log.push_back(text + ":close"); }, [&log, text] { log.push_back(text + ":bg"); }, true, ok,
            cancel, false, unique, push);
    }
    // The marker keeps a missing label apart from one whose text is empty.
    static std::string Text(const engine::Ref<engine::Label>& l) { return l.Get() ? l->text() : "<none>"; }
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go.Get() && go->activeSelf(); }
};

TEST_F(MessageBoxTest, ShowsTheRequestOnTheBuiltInTemplate) {
    std::vector<std::string> log;
    Ask("", "Network lost", log);
    UI_MessageBox_Update* box = Box();
    ASSERT_NE(box, nullptr) << "the built-in template loads at once";
    EXPECT_EQ(box->gameObject()->name(), "UI_MessageBox_Local");
    EXPECT_EQ(Text(box->text_title), "Notice") << "an empty title gives bundle string 10";
    EXPECT_TRUE(Active(box->text_title_obj));
    EXPECT_EQ(M()->Info().TitleText, "Notice");
    EXPECT_EQ(Text(box->text_content), "Network lost");
    EXPECT_EQ(Text(box->text_btn_ok), "OK");
    EXPECT_EQ(Text(box->text_btn_cancel), "Cancel");
    EXPECT_TRUE(Active(box->btn_ok));
    EXPECT_TRUE(Active(box->btn_cancel));
    EXPECT_FALSE(Active(box->btn_bg));
    EXPECT_FALSE(Active(box->btn_close));

    // Pressing OK runs its callback and does not close the box.
    Press(box->btn_ok);
    Press(box->btn_cancel);
    EXPECT_EQ(log, (std::vector<std::string>{"Network lost:ok", "Network lost:cancel"}));
    // Gives a delayed close one frame to show; closing is left to the callbacks, and these only
    // record.
    Step();
    EXPECT_EQ(Box(), box);

    // A one-character title and own labels are shown as given.
    M()->CloseUI();
    EXPECT_FALSE(UI_MessageBox_Manager::HasInstance()) << "the last close drops the manager";
    Ask("T", "Second", log, false, false, "Yes", "No");
    // Fetched again, since the earlier pointer belonged to the box that was closed.
    box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box->text_title), "T");
    EXPECT_TRUE(Active(box->text_title_obj));
    EXPECT_EQ(Text(box->text_btn_ok), "Yes");
    EXPECT_EQ(Text(box->text_btn_cancel), "No");
}

TEST_F(MessageBoxTest, UniqueTextIsRefusedWhileShownOrStacked) {
    std::vector<std::string> log;
    Ask("", "same", log);
    UI_MessageBox_Update* first = Box();
    Ask("", "same", log);
    // The same pointer means that no new box was built, not merely that the text matches.
    EXPECT_EQ(Box(), first) << "refused while shown";
    EXPECT_EQ(UI_MessageBox_Manager::StackCount(), 0u);

    Ask("", "other", log);  // pushes "same"
    EXPECT_EQ(UI_MessageBox_Manager::StackCount(), 1u);
    UI_MessageBox_Update* other = Box();
    // The shown text is "other" at this point, so only the list of unique texts can refuse this
    // one.
    Ask("", "same", log);
    EXPECT_EQ(Box(), other) << "refused while stacked";
    EXPECT_EQ(UI_MessageBox_Manager::StackCount(), 1u);

    M()->CloseUI();  // "other" closes, "same" comes back
    EXPECT_EQ(Text(Box()->text_content), "same");
    // "same" leaves the list only here, when its own box closes; being stacked and restored kept
    // it listed.
    M()->CloseUI();
    EXPECT_FALSE(UI_MessageBox_Manager::HasInstance());
    Ask("", "same", log);
    ASSERT_NE(Box(), nullptr) << "accepted again after closing";
    EXPECT_EQ(Text(Box()->text_content), "same");
    EXPECT_TRUE(log.empty()) << "a refused request never calls anything";
}

TEST_F(MessageBoxTest, DifferentTextsNeverBlockEachOther) {
    // Told apart by the texts themselves: near texts, an empty one, long ones that share a prefix.
    const std::vector<std::string> texts = {"", "a", "a ", "A", std::string(1000, 'x') + "1",
                                            std::string(1000, 'x') + "2", "\xe7\xbd\x91\xe7\xbb\x9c"};
    std::vector<std::string> log;
    for (const std::string& t : texts) {
        Ask("", t, log);
        ASSERT_NE(Box(), nullptr);
        EXPECT_EQ(Text(Box()->text_content), t);
    }
    // Seven texts: the last is shown and the six before it are stacked, while all seven stay
    // listed. The empty text counts as a text like the others.
    EXPECT_EQ(UI_MessageBox_Manager::StackCount(), texts.size() - 1);
    EXPECT_EQ(M()->UniqueTexts().size(), texts.size());
}

TEST_F(MessageBoxTest, PushedBoxComesBackWithItsOwnTextsAndCallbacks) {
    std::vector<std::string> log;
    M()->ShowMessageBox_OKCancel("Title A", "A", [&] { log.push_back("A:ok"); }, [&] { log.push_back("A:cancel"); },
                                 nullptr, nullptr, true, "Go", "Stop", false, true, true);
    M()->ShowMessageBox_OKCancel(
        "Title B", "B",
        [&] {
            // Recorded before the close, because closing from inside the callback already brings
            // back box A.
            log.push_back("B:ok");
            UI_MessageBox_Manager::GetInst()->CloseUI();
        },
        nullptr, nullptr, nullptr, false, "", "", false, true, true);
    UI_MessageBox_Update* b = Box();
    EXPECT_FALSE(Active(b->btn_cancel));
    // By the time this returns, B is closed and A is up again, so the box has to be read anew.
    Press(b->btn_ok);
    UI_MessageBox_Update* a = Box();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(Text(a->text_title), "Title A");
    EXPECT_EQ(Text(a->text_content), "A");
    EXPECT_EQ(Text(a->text_btn_ok), "Go");
    EXPECT_EQ(Text(a->text_btn_cancel), "Stop");
    EXPECT_TRUE(Active(a->btn_cancel));
    // Both buttons are pressed on the restored box to show that its callbacks survived the stack;
    // neither closes it, so the second press still works.
    Press(a->btn_cancel);
    Press(a->btn_ok);
    EXPECT_EQ(log, (std::vector<std::string>{"B:ok", "A:cancel", "A:ok"}));
    // "A" is still listed from when it was first shown; B was removed when it closed.
    EXPECT_EQ(M()->UniqueTexts(), std::vector<std::string>{"A"});
}

TEST_F(MessageBoxTest, BoxReplacedWithoutPushIsNotRestored) {
    std::vector<std::string> log;
    Ask("", "first", log, true, true);
    // The push flag of the incoming request decides. "first" asked to push, but nothing was shown
    // then; "second" does not push, so "first" is dropped.
    Ask("", "second", log, false, false);
    EXPECT_EQ(UI_MessageBox_Manager::StackCount(), 0u);
    Press(Box()->btn_ok);
    // The stack is empty, so this close ends the manager instead of restoring a box.
    M()->CloseUI();
    EXPECT_FALSE(UI_MessageBox_Manager::HasInstance()) << "nothing comes back";
    EXPECT_EQ(log, std::vector<std::string>{"second:ok"});
}

TEST_F(MessageBoxTest, OtherShowFormsAndButtons) {
    std::vector<std::string> log;
    // Each form here simply replaces the box before it, so Box() is read again for every check.
    M()->ShowMessageBox_OK("", "ok only", [&] { log.push_back("ok"); }, "", "", true, false, false);
    EXPECT_TRUE(Active(Box()->btn_ok));
    EXPECT_FALSE(Active(Box()->btn_cancel));
    Press(Box()->btn_cancel);  // hidden, and no callback was given: nothing
    EXPECT_TRUE(M()->Info().IsShowOkBtnIcon);

    // This form has no OK or cancel button; a press on the background is its only answer.
    M()->ShowMessageBox_Tips("tip", [&] { log.push_back("bg"); });
    EXPECT_EQ(Text(Box()->text_title), "Tips") << "hint text 212";
    EXPECT_FALSE(Active(Box()->btn_ok));
    EXPECT_FALSE(Active(Box()->btn_cancel));
    EXPECT_TRUE(Active(Box()->btn_bg));
    Press(Box()->btn_bg);

    // The fifth argument is the close callback and the sixth the background one, so only the close
    // button can record here.
    M()->ShowMessageBox_OKCancelBg("t", "all", nullptr, nullptr, [&] { log.push_back("close"); }, nullptr);
    EXPECT_TRUE(Active(Box()->btn_ok));
    EXPECT_TRUE(Active(Box()->btn_cancel));
    EXPECT_TRUE(Active(Box()->btn_bg));
    Press(Box()->btn_close);
    Box()->ButtonFunc(Box()->node_dialog.Get());  // not a button: nothing
    // "ok" is missing because that button was never pressed; the hidden cancel button added
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"bg", "close"}));
}

TEST_F(MessageBoxTest, ClearAllForgetsTheStack) {
    std::vector<std::string> log;
    Ask("", "one", log);
    Ask("", "two", log);
    Ask("", "three", log);
    // Three requests leave one shown and two stacked.
    ASSERT_EQ(UI_MessageBox_Manager::StackCount(), 2u);
    UI_MessageBox_Manager::ClearAll();
    EXPECT_FALSE(UI_MessageBox_Manager::HasInstance());
    EXPECT_EQ(UI_MessageBox_Manager::StackCount(), 0u);
    // A frame passes so that the removal of the box object has taken effect before it is looked up
    // by name.
    Step();
    EXPECT_EQ(engine::GameObject::Find("UI_MessageBox_Local"), nullptr);
    // "one" was unique and stacked, so it can be accepted again only because the list of texts was
    // emptied with the stack.
    Ask("", "one", log);
    EXPECT_NE(Box(), nullptr) << "nothing is listed any more";
}

TEST_F(MessageBoxTest, MissingTemplateShowsNothing) {
    // This folder holds no such template, so the load fails; TearDown() puts the root back.
    engine::Resources::SetRoot(krel::test::SourceDir() + "/tests/client/ui_overlays");
    // Not named `log` as in the other tests, because that would hide the fixture's engine log
    // needed below.
    std::vector<std::string> calls;
    Ask("", "lost", calls);
    EXPECT_EQ(Box(), nullptr);
    // The failed load leaves a message that names the resource path.
    EXPECT_TRUE(log->HasPart("UIPrefab/UI_MessageBox_Local"));
}
