#include "client/actor/Dialogue/DialogueMgr.h"

#include "engine/core/GameObject.h"

DialogueMgr* DialogueMgr::GetInst() {
    if (DialogueMgr* inst = m_instance.Get()) return inst;
    auto* go = engine::GameObject::Create(kObjectName);
    engine::Object::DontDestroyOnLoad(go);
    m_instance = go->AddComponent<DialogueMgr>();
    return m_instance.Get();
}
