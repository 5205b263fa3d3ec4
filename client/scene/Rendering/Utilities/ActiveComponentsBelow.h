#pragma once
// The components of a kind at or below an object, on the objects that are
// switched on between them and it. An active-only search reads the objects'
// active state, which the engine updates parents first: from an enable
// callback of the parent's it would still see the children as inactive.
#include <vector>

#include "engine/core/GameObject.h"

template <class T>
std::vector<T*> ActiveComponentsBelow(const engine::GameObject* root) {
    std::vector<T*> out = root->GetComponentsInChildren<T>(true);
    std::erase_if(out, [root](T* c) {
        for (const engine::GameObject* g = c->gameObject(); g && g != root; g = g->parentObject())
            if (!g->activeSelf()) return true;
        return false;
    });
    return out;
}
