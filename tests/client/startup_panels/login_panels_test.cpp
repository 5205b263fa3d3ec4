// The queue notice and activation-code panels, opened from packed templates
// that the loader answers a few frames later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/startup/UI/LoginQueueUI.h"
#include "client/startup/UI/UI_Activation_Controller.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/scene/Prototype.h"
#include "tests/client/content_loader/LoaderFixture.h"
#include "tests/support/TestPaths.h"

namespace {

using KrelGame::Resource::ResourceModule;
using KrelGame::StartUp::LoginQueueUI;
using KrelGame::StartUp::UI_Activation_Controller;
using KrelGame::StartUp::UI_Activation_Panel;
using KrelGame::StartUp::UI_LoginQueue_Panel_Update;
using Tovrel::PanelManager;

// Fixture that gives each test a fresh temporary resource tree, a started loader and cleared panel
// statics. googletest builds a new fixture object for each test, so the resources directory is
// never shared between them.
class LoginPanelsTest : public loadertest::LoaderFixture {
protected:
    // The statics are cleared first, then the canvas prefab is put on disk, and after that the
    // resource root and asset reader are set. The loader is used last, because its asset
    // dictionary is loaded through the loader member once Start has run.
    void SetUp() override {
        LoaderFixture::SetUp();
        ResourceModule::ResetForTests();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        PanelManager::ResetForTests();
        LoginQueueUI::ResetForTests();
        UI_Activation_Controller::ResetForTests();
        namespace fs = std::filesystem;
        // copy_file does not create parent directories and throws when it fails, so GameBase has
        // to exist before the copy.
        fs::create_directories(resources.path() / "GameBase");
        fs::copy_file(krel::test::SourceDir() + "/sample/packaged/Resources/GameBase/UICanvas.prefab",
                      resources.path() / "GameBase/UICanvas.prefab");
        engine::Resources::SetRoot(resources.str());
        engine::Prototype::InstallAssetReader();
        RegisterUIComponents();
        UI_LoginQueue_Panel_Update::RegisterComponents();
        Start("panels");
        loader->LoadAssetDict();
    }
    // Clears the same singletons as SetUp, so panels and controllers of one test do not reach the
    // next. The frame loop and AppFacade are reset here and not in SetUp above. The base TearDown
    // runs last, after the classes built on top of it have let go of their state.
    void TearDown() override {
        PanelManager::ResetForTests();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        ResourceModule::ResetForTests();
        engine::FrameLoop::Instance().Reset();
        LoginQueueUI::ResetForTests();
        UI_Activation_Controller::ResetForTests();
        AppFacade::ResetForTests();
        engine::Resources::SetRoot("");
        LoaderFixture::TearDown();
    }
    // Lets the pending load settle, then runs one frame. A panel requested by a test is expected
    // to exist after this call and not before it.
    void Arrive() {
        Settle();
        engine::FrameLoop::Instance().Step(0.1);
    }
    // Null before the template has arrived and again after the panel has closed. Fetch it anew
    // after each frame step instead of keeping the pointer.
    static UI_LoginQueue_Panel_Update* Queue() { return LoginQueueUI::Instance().m_UI_Ctrl.Get(); }
    // The placeholder lets a comparison fail with readable text when no panel is open, instead of
    // dereferencing null.
    static std::string QueueText() { return Queue() ? Queue()->m_TextContent->text() : "(none)"; }

    krel::test::TempDir resources{"krel-login-panels-res-"};
};

TEST_F(LoginPanelsTest, QueuePanelShowsUpdatesAndClosesByItsButton) {
    // Nothing is open yet: both do nothing.
    LoginQueueUI::Instance().UpdateContent("ignored");
    LoginQueueUI::Instance().CloseNoticeUI();
    EXPECT_EQ(PanelManager::PanelCount(), 0u);

    LoginQueueUI::Instance().ShowLoginQueueUI("queue 5", nullptr);
    EXPECT_EQ(Queue(), nullptr) << "the template arrives later";
    Arrive();
    ASSERT_NE(Queue(), nullptr);
    // Kept for an identity check: a later show must reuse this very object.
    engine::GameObject* first = Queue()->gameObject();
    EXPECT_EQ(QueueText(), "queue 5");
    LoginQueueUI::Instance().UpdateContent("queue 4");
    EXPECT_EQ(QueueText(), "queue 4");
    // A show while open only changes the text.
    LoginQueueUI::Instance().ShowLoginQueueUI("queue 3", nullptr);
    EXPECT_EQ(QueueText(), "queue 3");
    EXPECT_EQ(Queue()->gameObject(), first);

    // The default action closes the panel; the next show makes a new one.
    Queue()->m_Btn->onClick().Invoke();
    // Closing is checked after a frame has run, both through the controller's reference and
    // through the manager's lookup by template path.
    engine::FrameLoop::Instance().Step(0.1);
    EXPECT_EQ(Queue(), nullptr);
    EXPECT_EQ(PanelManager::FindPanel(LoginQueueUI::kTemplatePath), nullptr);
    LoginQueueUI::Instance().ShowLoginQueueUI("queue 2", nullptr);
    Arrive();
    ASSERT_NE(Queue(), nullptr);
    EXPECT_EQ(QueueText(), "queue 2");
    EXPECT_EQ(Queue()->m_TextBtn->text(), "") << "nothing writes the button's label";
}

// Passing a callable instead of nullptr swaps out the default closing action. The callable
// receives the clicked button's own object, hence the name "Button" in the result.
TEST_F(LoginPanelsTest, QueueButtonRunsTheGivenActionAndCloseNoticeCloses) {
    std::vector<std::string> clicked;
    LoginQueueUI::Instance().ShowLoginQueueUI("wait", [&](engine::GameObject* go) { clicked.push_back(go->name()); });
    Arrive();
    ASSERT_NE(Queue(), nullptr);
    Queue()->m_Btn->onClick().Invoke();
    EXPECT_EQ(clicked, (std::vector<std::string>{"Button"}));
    // Without this frame a close that takes effect late would go unnoticed by the next assertion.
    engine::FrameLoop::Instance().Step(0.1);
    ASSERT_NE(Queue(), nullptr) << "a given action replaces the closing";
    LoginQueueUI::Instance().CloseNoticeUI();
    engine::FrameLoop::Instance().Step(0.1);
    EXPECT_EQ(Queue(), nullptr);
    EXPECT_EQ(PanelManager::PanelCount(), 0u);
}

// Both shows come before any template has arrived, so there is no open panel whose text could
// change. The second request is refused with a log line and its text is dropped, unlike a show on
// an open panel, which replaces the text.
TEST_F(LoginPanelsTest, SecondShowWhileLoadingIsRefusedAndTheFirstContentShows) {
    LoginQueueUI::Instance().ShowLoginQueueUI("first", nullptr);
    LoginQueueUI::Instance().ShowLoginQueueUI("second", nullptr);
    Arrive();
    EXPECT_EQ(PanelManager::PanelCount(), 1u);
    EXPECT_TRUE(Log().HasPart("UI_LoginQueue_Panel panel has existed that can NOT create again"));
    EXPECT_EQ(QueueText(), "first");
}

TEST_F(LoginPanelsTest, ActivationPanelHidesOnConfirmCancelAndBackground) {
    auto* ctrl = UI_Activation_Controller::instance();
    UI_Activation_Controller other;
    // The local object dies with this test, so the singleton must not end up pointing at it.
    UI_Activation_Controller::SetInstance(&other);
    EXPECT_EQ(UI_Activation_Controller::instance(), ctrl) << "a stored instance stays";

    ctrl->OpenUI(true);
    Arrive();
    UI_Activation_Panel* panel = ctrl->panel().Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    panel->SetTitleTips("Code", "Enter your code");
    EXPECT_EQ(panel->text_title->text(), "Code");
    EXPECT_EQ(panel->text_tips->text(), "Enter your code");

    panel->input->ActivateInputField();
    panel->input->AppendText("ABC-123");
    // Hiding on confirm comes from the controller's wiring: a panel opened without the controller
    // stays active after the same click, as the last test shows.
    panel->btn_confirm->onClick().Invoke();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->input->text(), "ABC-123") << "the entered text stays in the field";

    struct Tap {
        const char* name;
        engine::Button* button;
    };
    for (const Tap& tap : {Tap{"cancel", panel->btn_cancel.Get()}, Tap{"background", panel->btn_cancel_bg.Get()}}) {
        SCOPED_TRACE(tap.name);
        // The previous tap left the panel hidden, so each pass opens it first. No Arrive is
        // needed, because an existing panel is shown at once.
        ctrl->OpenUI(true);
        EXPECT_EQ(ctrl->panel().Get(), panel) << "shown again, not made again";
        EXPECT_TRUE(panel->gameObject()->activeSelf());
        tap.button->onClick().Invoke();
        EXPECT_FALSE(panel->gameObject()->activeSelf());
    }
    // A hidden panel still counts, and the repeated opens have added none.
    EXPECT_EQ(PanelManager::PanelCount(), 1u);

    // Once the panels are gone, the next open makes it again.
    PanelManager::Clear();
    engine::FrameLoop::Instance().Step(0.1);
    // With false the panel is still created, but it ends up inactive. The old pointer serves below
    // as an address to compare with and must not be dereferenced.
    ctrl->OpenUI(false);
    Arrive();
    ASSERT_NE(ctrl->panel().Get(), nullptr);
    EXPECT_NE(ctrl->panel().Get(), panel);
    EXPECT_FALSE(ctrl->panel()->gameObject()->activeSelf());
}

// Opens the template directly through PanelManager, bypassing the controller, and expects the
// component to have its input and buttons connected already.
TEST_F(LoginPanelsTest, ActivationTemplateWiresItselfWhoeverOpensIt) {
    engine::GameObject* made = nullptr;
    PanelManager::CreatePanel(UI_Activation_Controller::kTemplatePath, [&](engine::GameObject* p) { made = p; }, false);
    Arrive();
    ASSERT_NE(made, nullptr);
    auto* panel = made->GetComponent<UI_Activation_Panel>();
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> confirmed;
    int cancelled = 0;
    // The confirm handler is given the text of the input field, here "XYZ".
    panel->SetClickConfirm([&](const std::string& code) { confirmed.push_back(code); });
    panel->SetClickCancel([&] { ++cancelled; });
    panel->input->SetText("XYZ");
    panel->btn_confirm->onClick().Invoke();
    EXPECT_EQ(confirmed, (std::vector<std::string>{"XYZ"}));
    EXPECT_TRUE(made->activeSelf()) << "confirming alone keeps the panel open";
    // The background button shares the cancel handler. Cancelling hides the panel itself as well
    // as calling the handler, whereas confirming just calls its handler.
    panel->btn_cancel_bg->onClick().Invoke();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(made->activeSelf());
}

}  // namespace
