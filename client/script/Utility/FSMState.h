/*
 * Supplies no-op hooks for states to override and ChangeState shortcuts that forward to the
 * manager in FSM. The manager fills that pointer just before OnInit; until then the shortcuts do
 * nothing.
 */
#pragma once
// A state of FSMManager<T>; every hook is empty here.
#include <any>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace FSMState {

template <class T>
class FSMManager;

template <class T>
class FSMState {
public:
    virtual ~FSMState() = default;

    FSMManager<T>* FSM = nullptr;
    // Set on a change, before OnEnter; it does not own the state.
    FSMState* PreState = nullptr;

    virtual void OnInit(FSMManager<T>& manager) {}
    virtual void OnEnter(FSMManager<T>& manager) {}
    // Does not fall back to the plain OnEnter: a state entered with arguments must override this
    // one.
    virtual void OnEnter(FSMManager<T>& manager, const std::vector<std::any>& args) {}
    virtual void OnUpdate(FSMManager<T>& manager, float dt) {}
    virtual void OnFixedUpdate(FSMManager<T>& manager, float dt) {}
    virtual void OnLateUpdate(FSMManager<T>& manager, float dt) {}
    virtual void OnLeave(FSMManager<T>& manager) {}
    virtual void OnDestroy(FSMManager<T>& manager) {}
    virtual std::string ToString() const { return typeid(*this).name(); }

    void ChangeState(FSMState* state) {
        if (FSM) FSM->ChangeState(state);
    }
    void ChangeState(std::type_index stateType, const std::vector<std::any>* args = nullptr) {
        if (FSM) FSM->ChangeState(stateType, args);
    }
    template <class S>
    void ChangeState() {
        // The template keyword is required because the type of FSM depends on T.
        if (FSM) FSM->template ChangeState<S>();
    }
};

}  // namespace FSMState

#include "client/script/Utility/FSMManager.h"
