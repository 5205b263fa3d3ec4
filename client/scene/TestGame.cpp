/*
 * Adds the game manager to the facade and initialises it from a routine.
 */
#include "client/scene/TestGame.h"

#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"

void TestGame::Start() { StartCoroutine(Run()); }

engine::Routine TestGame::Run() {
    if (Tovrel::GameManager* gm = AppFacade::Instance().AddManager<Tovrel::GameManager>(ManagerName::Game)) gm->Init();
    // Makes Run a coroutine, which its Routine result relies on.
    co_await engine::NextFrame{};
}
