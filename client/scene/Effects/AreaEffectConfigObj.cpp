#include "client/scene/Effects/AreaEffectConfigObj.h"

#include <string>

#include "engine/core/GameObject.h"

void AreaEffectConfigObj::Awake() {
    const std::string holder = gameObject() ? gameObject()->name() : std::string();
    for (size_t i = 0; i < m_Configs.size(); ++i)
        if (m_Configs[i]) m_Configs[i]->m_Name = holder + "_" + std::to_string(i);
}

void AreaEffectConfigObj::Update() {
    // By index, each config held: a log hook run by an animator's warning may change the list.
    for (size_t i = 0; i < m_Configs.size(); ++i)
        if (std::shared_ptr<AreaEffectConfig> c = m_Configs[i]) c->Update();
}
