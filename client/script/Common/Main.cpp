/*
 * Gets the framework started, either directly or by creating an object whose Main component does
 * it in Start.
 */
#include "client/script/Common/Main.h"

#include "client/script/Framework/Core/AppFacade.h"

void Main::CreateGameManagerObj() {
    if (engine::GameObject::Find("GameManager")) {
        AppFacade::Instance().StartUp();
        return;
    }
    engine::GameObject* go = engine::GameObject::Create("GameManager");
    go->AddComponent<Main>();
}

void Main::Start() { AppFacade::Instance().StartUp(); }
