/*
 * Fills the facade's registry when the start-up command runs. AddManager returns what a key
 * already holds, adopts a matching component from the loaded scenes, or creates one on the root
 * object, so the root has to exist before this command is sent.
 */
#include "client/script/Common/StartUpCommand.h"

#include "client/content/assetbundle/Load/AssetBundleExtManager.h"
#include "client/net/netutil/DownloadManager.h"
#include "client/platform/Audio/AudioManager.h"
#include "client/scene/Gestry/GYInputManager.h"
#include "client/scene/SceneSchedulerNative.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Manager/TimerManager.h"
#include "client/ui/PanelManager.h"

void StartUpCommand::Execute(const IMessage& message) {
    AppFacade& facade = AppFacade::Instance();
    LuaManager* lua = facade.AddManager<LuaManager>(ManagerName::Lua);
    facade.AddManager<SceneSchedulerNative>(ManagerName::SceneScheduler);
    facade.AddManager<Tovrel::PanelManager>(ManagerName::Panel);
    facade.AddManager<TimerManager>(ManagerName::Timer);
    facade.AddManager<Tovrel::GameManager>(ManagerName::Game);
    facade.AddManager<AudioManager>(ManagerName::AudioMgr);
    facade.AddManager<Tovrel::DownloadManager>(ManagerName::DownloadManager);
    // Goes on whichever object holds the Lua manager, which need not be the root if that manager
    // was adopted from a scene. It gets no registry key, so GetManager cannot find it.
    lua->gameObject()->AddComponent<GYInputManager>();
    facade.AddManager<KrelGame::AssetBundleModule::AssetBundleExtManager>(ManagerName::AssetBundleExtManager);
}
