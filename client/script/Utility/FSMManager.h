/*
 * Holds shared states, tracks one as current and forwards the three update calls to it. The
 * constructor registers the states and runs OnInit; Start enters the first one, ChangeState runs
 * OnLeave and then Enter, and Dispose runs the closing hooks, which plain destruction does not.
 * curState is a raw pointer into statesDic, or to the object held by curStateOwner after its
 * removal.
 */
#pragma once
// A finite-state machine over states keyed by their full type name.
#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "client/script/Utility/FSMState.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace FSMState {

template <class T>
class FSMManager {
public:
    using State = FSMState<T>;

    // typeid on the dereferenced pointer gives the dynamic class, so two objects of one class
    // collide: the second is logged and skipped, with no FSM pointer and no OnInit. OnInit of one
    // state runs before the later ones are registered.
    explicit FSMManager(std::vector<std::shared_ptr<State>> states) {
        for (auto& state : states) {
            if (!state) continue;
            std::string name = NameOf(typeid(*state));
            if (Find(name)) {
                engine::Log::Error(engine::Format("The state {0} is already exists.", name));
                continue;
            }
            state->FSM = this;
            statesDic.emplace_back(name, state);
            state->OnInit(*this);
        }
    }
    // Registered states point back to this object through FSM, and a copy would share states that
    // still point here.
    FSMManager(const FSMManager&) = delete;
    FSMManager& operator=(const FSMManager&) = delete;

    void Start(State* state) {
        if (!Registered(state)) return;
        if (curState) engine::Log::Error("There is a state running now , please use ChangeState function to change the state");
        curState = state;
        curState->OnEnter(*this);
    }

    void ChangeState(State* state) {
        if (!curState) {
            engine::Log::Error("The current state is null , please set a State first");
            return;
        }
        curState->OnLeave(*this);
        if (!Registered(state)) return;
        Enter(state, nullptr);
    }
    // The lookup comes before OnLeave, so an unknown type leaves the current state running. It
    // also works with no current state. Naming the current type leaves and re-enters it, with
    // PreState then pointing to itself. Non-null args select the OnEnter overload that takes them.
    void ChangeState(std::type_index stateType, const std::vector<std::any>* args = nullptr) {
        State* next = Find(NameOf(stateType));
        if (!next) return;
        if (curState) curState->OnLeave(*this);
        Enter(next, args);
    }
    template <class S>
    void ChangeState() {
        ChangeState(std::type_index(typeid(S)));
    }

    // An unregistered pointer that is not null is dereferenced for the message, so it must still
    // refer to a live object.
    State* GetState(State* state) {
        if (Registered(state)) return state;
        engine::Log::Error("The state is not exist now , please add it to the FSMManager first:" +
                           (state ? state->ToString() : std::string("null")));
        return nullptr;
    }
    State* GetState(const std::type_info* stateType) {
        if (!stateType) {
            engine::Log::Error("Failed to Get Type, the argument is null");
            return nullptr;
        }
        if (State* s = Find(NameOf(*stateType))) return s;
        engine::Log::Error("The state is not exist now , please add it to the FSMManager first:" + NameOf(*stateType));
        return nullptr;
    }

    void RemoveState(State* state) {
        auto it = std::find_if(statesDic.begin(), statesDic.end(), [&](auto& e) { return state && e.second.get() == state; });
        if (it == statesDic.end()) {
            engine::Log::Error("The state you want to move is not exits in the fsm");
            return;
        }
        auto keep = it->second;  // the running state may be the one removed
        keep->OnDestroy(*this);
        statesDic.erase(it);
        // Keeps the object behind curState alive after the erase, since Update still calls it. It
        // is held until Dispose or until another running state is removed.
        if (curState == state) curStateOwner = keep;
    }

    void Update(float dt) {
        if (curState) curState->OnUpdate(*this, dt);
    }
    void FixedUpdate(float dt) {
        if (curState) curState->OnFixedUpdate(*this, dt);
    }
    void LateUpdate(float dt) {
        if (curState) curState->OnLateUpdate(*this, dt);
    }

    // OnLeave comes before OnDestroy. A current state that was removed earlier gets OnLeave here
    // but no second OnDestroy, as it is no longer in statesDic.
    void Dispose() {
        if (curState) curState->OnLeave(*this);
        for (auto& [name, state] : statesDic) state->OnDestroy(*this);
        statesDic.clear();
        curState = nullptr;
        curStateOwner.reset();
    }

    int32_t StatesCount() const { return static_cast<int32_t>(statesDic.size()); }
    State* CurrentState() const { return curState; }

private:
    static std::string NameOf(std::type_index type) { return type.name(); }
    State* Find(const std::string& name) const {
        for (auto& [n, s] : statesDic)
            if (n == name) return s.get();
        return nullptr;
    }
    bool Registered(State* state) const {
        return state && std::any_of(statesDic.begin(), statesDic.end(), [&](auto& e) { return e.second.get() == state; });
    }
    // Both pointers are set before OnEnter, so that hook can read PreState and may itself change
    // state.
    void Enter(State* next, const std::vector<std::any>* args) {
        next->PreState = curState;
        curState = next;
        if (args) curState->OnEnter(*this, *args);
        else curState->OnEnter(*this);
    }

    std::vector<std::pair<std::string, std::shared_ptr<State>>> statesDic;
    State* curState = nullptr;
    std::shared_ptr<State> curStateOwner;
};

}  // namespace FSMState
