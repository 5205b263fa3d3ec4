#pragma once
// The story-dialogue manager: one component on its own persistent object.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class DialogueMgr : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "_DialogueMgr";
    // Made on first use as the persistent object "_DialogueMgr".
    static DialogueMgr* GetInst();
    static inline engine::Ref<DialogueMgr> m_instance;
};
