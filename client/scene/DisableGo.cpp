#include "client/scene/DisableGo.h"

void DisableGo::Start() {
    // A copy: switching an object off may run callbacks that change the list.
    const std::vector<engine::Ref<engine::GameObject>> list = GameObjectList;
    for (const auto& go : list)
        if (go) go->SetActive(false);
}
