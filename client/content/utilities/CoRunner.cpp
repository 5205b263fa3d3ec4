/*
 * Creates the shared routine runner on first use and forgets it on destruction, so the next Inst
 * call makes a new one.
 */
#include "client/content/utilities/CoRunner.h"

#include "engine/core/GameObject.h"

namespace KrelGame::Utilities {

CoRunner* CoRunner::Inst() {
    if (_inst == nullptr) {
        engine::GameObject* go = engine::GameObject::Create("CoRunner");
        _inst = go->AddComponent<CoRunner>();
        engine::DontDestroyOnLoad(go);
    }
    return _inst;
}

void CoRunner::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

}  // namespace KrelGame::Utilities
