#pragma once
// Least form for the native panels (the panel binding's own work replaces it):
// binds a button object to a native click action.
#include <functional>

#include "client/script/Framework/Core/View.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace Tovrel {

class LuaBehaviour : public View {
public:
    void AddClick(engine::GameObject* go, std::function<void(engine::GameObject*)> action) {
        if (!go) return;
        auto* button = go->GetComponent<engine::Button>();
        if (!button) return;
        button->onClick().RemoveAllListeners();
        engine::Ref<engine::GameObject> target(go);
        button->onClick().AddListener([target, action] {
            if (engine::GameObject* g = target.Get(); g && action) action(g);
        });
    }
};

}  // namespace Tovrel
