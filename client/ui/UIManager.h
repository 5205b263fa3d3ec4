#pragma once
// The interface root's owner. Only what the script API needs so far: the
// interface camera object under the root, made on first use.
#include "client/script/GameModule/GameModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class UIManager : public GameModule {
public:
    static UIManager& Instance();

    // Makes sure the interface root exists; its camera object.
    engine::GameObject* GetUICamera();
    // The interface canvas object "UICanvas", found or made (kept across scene loads).
    static engine::GameObject* UICanvasObj();

private:
    engine::Ref<engine::GameObject> uiCamera_;
};
