// The manager registry, the start-up command and the command controller.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "client/content/assetbundle/Load/AssetBundleExtManager.h"
#include "client/net/netutil/DownloadManager.h"
#include "client/platform/Audio/AudioManager.h"
#include "client/scene/Gestry/GYInputManager.h"
#include "client/script/Common/Main.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/Controller.h"
#include "client/script/Framework/Core/Message.h"
#include "client/script/Framework/Core/View.h"
#include "client/script/Framework/Interfaces/ITimerBehaviour.h"
#include "client/script/Manager/TimerManager.h"
#include "client/ui/PanelManager.h"

namespace krel::test {
namespace {

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class FacadeTest : public ScriptFixture {};

TEST_F(FacadeTest, StartUpCommandAddsManagersInOrderOnce) {
    // The game manager exists before start-up, and the command has to keep this one: the lookup by
    // key further down must return the same pointer.
    Tovrel::GameManager* gm = MakeGameManager();
    AppFacade& facade = AppFacade::Instance();
    facade.StartUp();

    engine::GameObject* root = facade.AppGameManager();
    ASSERT_NE(root, nullptr);
    // Components on the root in the order the command added them.
    std::vector<std::string> order;
    // Tells the components apart by their type. Those that match no branch are left out, so the
    // list holds managers alone and can be compared as a whole.
    for (engine::Component* c : root->components()) {
        if (dynamic_cast<LuaManager*>(c)) order.push_back("Lua");
        else if (dynamic_cast<SceneSchedulerNative*>(c)) order.push_back("Scene");
        else if (dynamic_cast<Tovrel::PanelManager*>(c)) order.push_back("Panel");
        else if (dynamic_cast<TimerManager*>(c)) order.push_back("Timer");
        else if (dynamic_cast<Tovrel::GameManager*>(c)) order.push_back("Game");
        else if (dynamic_cast<AudioManager*>(c)) order.push_back("Audio");
        else if (dynamic_cast<Tovrel::DownloadManager*>(c)) order.push_back("Download");
        else if (dynamic_cast<GYInputManager*>(c)) order.push_back("Gesture");
        else if (dynamic_cast<KrelGame::AssetBundleModule::AssetBundleExtManager*>(c)) order.push_back("ABExt");
    }
    // Game leads because it was on the root before the command ran. The rest is the order in which
    // the command adds them, so moving a manager there means changing this list.
    EXPECT_EQ(order, (std::vector<std::string>{"Game", "Lua", "Scene", "Panel", "Timer", "Audio", "Download", "Gesture",
                                               "ABExt"}));
    EXPECT_EQ(facade.GetManager<Tovrel::GameManager>(ManagerName::Game), gm);
    for (const char* key : {ManagerName::Lua, ManagerName::SceneScheduler, ManagerName::Panel, ManagerName::Timer,
                            ManagerName::AudioMgr, ManagerName::DownloadManager, ManagerName::AssetBundleExtManager})
        EXPECT_NE(facade.GetManager<Manager>(key), nullptr) << key;
    // The command is no longer registered once it has run. That is what makes a second StartUp
    // harmless, as the component count below confirms.
    EXPECT_FALSE(facade.HasCommand("StartUp"));

    // A second start-up finds no command: nothing is added, nothing raised.
    size_t before = root->components().size();
    EXPECT_NO_THROW(facade.StartUp());
    EXPECT_EQ(root->components().size(), before);
}

TEST_F(FacadeTest, AddManagerReturnsRegisteredOrMovesExistingComponent) {
    MakeGameManager();
    AppFacade& facade = AppFacade::Instance();
    // The audio manager lives on an object outside the root, so that AddManager has something to
    // find instead of creating its own.
    engine::GameObject* elsewhere = engine::GameObject::Create("AudioHolder");
    AudioManager* existing = elsewhere->AddComponent<AudioManager>();

    AudioManager* added = facade.AddManager<AudioManager>(ManagerName::AudioMgr);
    EXPECT_EQ(added, existing);
    // The holder object is moved under the root with its component still on it; the count of one
    // shows that no second manager was made.
    EXPECT_EQ(elsewhere->transform()->parent(), facade.AppGameManager()->transform());
    EXPECT_EQ(engine::FindObjectsOfType<AudioManager>().size(), 1u);

    // A registered key comes back as it is, whatever else exists.
    engine::GameObject::Create("Other")->AddComponent<AudioManager>();
    // Two audio managers exist by now, but the key is looked up before any search of the scene, so
    // the registered one is returned.
    EXPECT_EQ(facade.AddManager<AudioManager>(ManagerName::AudioMgr), existing);

    // Another type under a registered key is an invalid cast.
    EXPECT_THROW(facade.GetManager<TimerManager>(ManagerName::AudioMgr), InvalidCastError);
    EXPECT_THROW(facade.AddManager<TimerManager>(ManagerName::AudioMgr), InvalidCastError);
    // An unknown key gives null, while a known key with the wrong type throws. Callers can thus
    // tell a manager that is not there from one they ask for wrongly.
    EXPECT_EQ(facade.GetManager<TimerManager>("NoSuchKey"), nullptr);

    // The object form keeps the first registration.
    facade.AddManager(ManagerName::AudioMgr, facade.AppGameManager());
    // The root object was offered under a key already taken. It is dropped without an error, and
    // the key still leads to the audio manager.
    EXPECT_EQ(facade.GetManager<AudioManager>(ManagerName::AudioMgr), existing);
}

TEST_F(FacadeTest, RemoveManagerDestroysComponentAndForgetsKey) {
    MakeGameManager();
    AppFacade& facade = AppFacade::Instance();
    // The Ref notices when its component is destroyed, which a plain pointer could not, so it can
    // be asked after the removal.
    engine::Ref<TimerManager> timer = facade.AddManager<TimerManager>(ManagerName::Timer);
    EXPECT_NO_THROW(facade.RemoveManager("Unknown"));
    facade.RemoveManager(ManagerName::Timer);
    EXPECT_EQ(facade.GetManager<TimerManager>(ManagerName::Timer), nullptr);
    // The key is forgotten at once, as the lookup above shows; the component itself is checked
    // only after a frame has passed.
    Step();
    EXPECT_TRUE(timer.IsNull());
}

TEST_F(FacadeTest, MainCreatesRootAndStartsFrameworkWhenItStarts) {
    Main::CreateGameManagerObj();
    engine::GameObject* root = engine::GameObject::Find("GameManager");
    ASSERT_NE(root, nullptr);
    // Creating the root registers the command but does not run it yet; that waits for Main to
    // start in the next step.
    EXPECT_TRUE(AppFacade::Instance().HasCommand("StartUp"));
    AppFacade::Instance().AddManager<Tovrel::GameManager>(ManagerName::Game);
    Step();  // Main starts: the command runs once
    EXPECT_FALSE(AppFacade::Instance().HasCommand("StartUp"));
    EXPECT_NE(AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua), nullptr);
    // With the root present, a second call runs start-up at once and adds nothing.
    size_t before = root->components().size();
    Main::CreateGameManagerObj();
    EXPECT_EQ(root->components().size(), before);
    // Counting all objects shows that the second call made no other root.
    EXPECT_EQ(engine::GameObject::AllObjects(true).size(), 1u);
}

// The controller makes the command object itself from its type, so a test has no instance to ask.
// The results are kept in static members instead, and since these outlive a test, the test sets
// its counter to 0 first.
struct CountingCommand : ICommand {
    static inline int runs = 0;
    static inline std::string lastName;
    void Execute(const IMessage& message) override {
        ++runs;
        lastName = message.Name();
    }
};
// Does not derive from ICommand; the constructor's count is the only trace that the controller
// made one.
struct NotACommand {
    static inline int made = 0;
    NotACommand() { ++made; }
};
// Keeps the names in the order they arrive, so a test can see both whether and how often a view
// was told.
struct RecordingView : IView {
    std::vector<std::string> seen;
    void OnMessage(const IMessage& message) override { seen.push_back(message.Name()); }
};

TEST_F(FacadeTest, ControllerRunsCommandsBeforeViewsAndKeepsNamesOnce) {
    CountingCommand::runs = 0;
    NotACommand::made = 0;
    Controller& c = Controller::Instance();
    RecordingView a, b;
    c.RegisterViewCommand(&a, {"Ping", "Both"});
    // Ping is registered for this view a second time. The list must not grow, and the view must
    // hear a Ping once, not twice.
    c.RegisterViewCommand(&a, {"Ping"});
    EXPECT_EQ(c.ViewCommands(&a), (std::vector<std::string>{"Ping", "Both"}));
    c.RegisterViewCommand(&b, {"Ping"});
    c.RegisterCommand("Both", CommandType::Of<CountingCommand>());
    c.RegisterCommand("Odd", CommandType::Of<NotACommand>());

    c.ExecuteCommand(Message("Ping"));
    EXPECT_EQ(a.seen, std::vector<std::string>{"Ping"});
    EXPECT_EQ(b.seen, std::vector<std::string>{"Ping"});

    // A name that is a command and a view's name runs only the command.
    c.ExecuteCommand(Message("Both"));
    EXPECT_EQ(CountingCommand::runs, 1);
    // View a had registered for Both as well, yet it still has only the earlier Ping: a command
    // with that name takes the message away from the views.
    EXPECT_EQ(a.seen.size(), 1u);

    // A class that is no command is made and dropped.
    c.ExecuteCommand(Message("Odd"));
    EXPECT_EQ(NotACommand::made, 1);
    EXPECT_NO_THROW(c.ExecuteCommand(Message("Nobody")));

    // Removal works by name and by view: a keeps Both, and b goes on receiving Ping. After the
    // next Ping, a still has one message and b has two.
    c.RemoveViewCommand(&a, {"Ping"});
    c.ExecuteCommand(Message("Ping"));
    EXPECT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(b.seen.size(), 2u);
    EXPECT_EQ(c.ViewCommands(&a), std::vector<std::string>{"Both"});
}

TEST_F(FacadeTest, MessageTextForm) {
    // A body or type that was not given is printed as null. The later cases show that a body may
    // be a string or a number.
    EXPECT_EQ(Message("StartUp").ToString(), "Notification Name: StartUp\nBody:null\nType:null");
    EXPECT_EQ(Message("A", std::string("b"), std::string("c")).ToString(), "Notification Name: A\nBody:b\nType:c");
    EXPECT_EQ(Message("A", 7).ToString(), "Notification Name: A\nBody:7\nType:null");
}

TEST_F(FacadeTest, BasePropertiesRetryUntilManagerIsRegistered) {
    MakeGameManager();
    auto* view = engine::GameObject::Create("ViewHost")->AddComponent<View>();
    // The first lookup finds nothing, and that null must not be remembered: the same property has
    // to find the manager once it is registered.
    EXPECT_EQ(view->LuaManager(), nullptr);
    auto* lua = AppFacade::Instance().AddManager<LuaManager>(ManagerName::Lua);
    EXPECT_EQ(view->LuaManager(), lua);
    EXPECT_EQ(&view->facade(), &AppFacade::Instance());
    // An empty list of names leaves the view without any entry.
    view->RegisterMessage(view, {});
    EXPECT_TRUE(Controller::Instance().ViewCommands(view).empty());
    view->RegisterMessage(view, {"X"});
    EXPECT_EQ(Controller::Instance().ViewCommands(view), std::vector<std::string>{"X"});
}

// Derives from Behaviour so that it can sit on an object and be destroyed with it, and from
// ITimerBehaviour so that the timer can call it.
struct TickTarget : engine::Behaviour, ITimerBehaviour {
    int ticks = 0;
    void TimerUpdate() override { ++ticks; }
};

TEST_F(FacadeTest, TimerManagerRunsLiveEntriesAndDropsDeleted) {
    MakeGameManager();
    auto* timers = AppFacade::Instance().AddManager<TimerManager>(ManagerName::Timer);
    auto* target = engine::GameObject::Create("T")->AddComponent<TickTarget>();
    auto live = std::make_shared<TimerInfo>("TickTarget", target);
    auto stopped = std::make_shared<TimerInfo>("TickTarget", target);
    auto removed = std::make_shared<TimerInfo>("TickTarget", target);
    // live is in the list twice but is added once, which gives three entries. The three share a
    // name and a target, so entries are told apart by the info object and not by its contents.
    for (auto& i : {live, stopped, removed, live}) timers->AddTimerEvent(i);
    ASSERT_EQ(timers->Objects().size(), 3u);
    timers->StopTimerEvent(stopped);
    timers->RemoveTimerEvent(removed);
    timers->Run();
    // Only live was called. The stopped entry stays in the list without ticking and the removed
    // one is gone, which leaves two of the three.
    EXPECT_EQ(target->ticks, 1);
    EXPECT_EQ(live->tick, 1);
    EXPECT_EQ(stopped->tick, 0);
    EXPECT_EQ(timers->Objects().size(), 2u);
    // An entry whose target is gone is skipped, not called.
    engine::Object::DestroyImmediate(target->gameObject());
    EXPECT_NO_THROW(timers->Run());
}

}  // namespace
}  // namespace krel::test
