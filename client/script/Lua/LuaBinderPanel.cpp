/*
 * Puts the panel behaviour and the long-press trigger into the Lua binding table.
 * BindPanelBehaviour is the one entry point and runs two local functions, one filling the Tovrel
 * module and its delegate sub-module, the other the global table. Script calls arrive with Lua
 * functions, tables and loose values, and the lambdas pass them to the matching native overload.
 * Two helpers adapt what does not map directly: PointerMethod supplies event data when the script
 * gives none, and FieldsOf turns the native field list into rows that Lua can read.
 */
#include "client/script/Lua/LuaBinderPanel.h"

#include <map>
#include <string>
#include <vector>

#include "client/script/Framework/Core/View.h"
#include "client/script/Lua/LuaBehaviour.h"
#include "client/ui/BaseWidget/LongPressEventTrigger.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaStack.h"
#include "engine/ui/EventSystem.h"

namespace {

using engine::GameObject;
using engine::lua::LuaFunction;
using engine::lua::LuaState;
using engine::lua::LuaTable;
using engine::lua::LuaValue;
using Tovrel::LuaBehaviour;

// Pointer methods take the canvas system's event data when the script hands one over, else a fresh one.
template <class F>
auto PointerMethod(F f) {
    // The wrapper copies f into the lambda, because the lambda is stored in the binding table and
    // outlives this call.
    return [f](LongPressEventTrigger* t, LuaValue e) {
        // This default event data lives on the stack for one call, so a handler must not keep a
        // reference to it afterwards.
        engine::PointerEventData fresh;
        // The argument is taken as a loose LuaValue so that a missing or unrelated one gives a
        // null pointer here, and the handler still runs.
        engine::PointerEventData* data = e.ToObjectAs<engine::PointerEventData>();
        // The script's own event data is passed by reference, so changes the handler makes reach
        // the script's object; changes made to the fallback are lost.
        f(t, data ? *data : fresh);
    };
}

// Builds a fresh snapshot on each read, one row per field in list order. A field with K "btn", V2
// 1.5 and T numbered 2 becomes a row with K = "btn", V2 = 1.5 and T = 2, beside its V and V1.
// Adding or replacing entries in the result leaves the behaviour's own Fields as they were, and an
// empty list gives an empty result.
std::vector<std::map<std::string, LuaValue>> FieldsOf(LuaBehaviour* b) {
    std::vector<std::map<std::string, LuaValue>> out;
    out.reserve(b->Fields.size());
    for (const Tovrel::LuaFieldPair& p : b->Fields) {
        std::map<std::string, LuaValue> row;
        // Each row gets all five keys whatever the value of T, so a script has to look at T to
        // know which value matters.
        row["K"] = LuaValue(p.K);
        row["V"] = LuaValue(p.V.Get());
        row["V1"] = LuaValue(p.V1);
        row["V2"] = LuaValue(double(p.V2));
        // T is an enum; the cast takes its number and then widens it to double, the same numeric
        // form used for V2.
        row["T"] = LuaValue(double(int32_t(p.T)));
        // The map is built anew for each field, so it can be moved out instead of copied.
        out.push_back(std::move(row));
    }
    return out;
}

// Argument count and type choose the overload. With four arguments, AddClick(go, f, true, 0.5)
// takes the (bool, number) form, while a table in third place selects the form with self and data.
// Among the AddLongClick forms with seven arguments, a number in third place means an interval.
// The other two differ only in their last argument, and as a LuaValue can hold a boolean too, the
// enableDelay form has to stay ahead of the data form.
void BindLuaBehaviour(LuaState& state) {
    using B = LuaBehaviour;
    // Adding a sorting layer listener returns a 64-bit handle, and a listener can be removed
    // either by that handle or by the Lua function itself. Interval is static, so assigning it
    // changes the value for all behaviours at once.
    state.Module("Tovrel")
        .Class<B, View>("LuaBehaviour")
        .Method("Inject", [](B* b, LuaTable t) { b->Inject(t); })
        // Overloads by count and Lua type, the (bool, number) forms before the data forms.
        .Method("AddClick", [](B* b, GameObject* go, LuaFunction f) { b->AddClick(go, f); })
        .Method("AddClick", [](B* b, GameObject* go, LuaFunction f, LuaTable s) { b->AddClick(go, f, s); })
        .Method("AddClick", [](B* b, GameObject* go, LuaFunction f, bool use, float iv) { b->AddClick(go, f, use, iv); })
        .Method("AddClick", [](B* b, GameObject* go, LuaFunction f, LuaTable s, LuaValue d) { b->AddClick(go, f, s, d); })
        .Method("AddClick",
                [](B* b, GameObject* go, LuaFunction f, LuaTable s, bool use, float iv) { b->AddClick(go, f, s, use, iv); })
        .Method("AddClick", [](B* b, GameObject* go, LuaFunction f, LuaTable s, LuaValue d, bool use,
                               float iv) { b->AddClick(go, f, s, d, use, iv); })
        .Method("RemoveClick", [](B* b, GameObject* go) { b->RemoveClick(go); })
        .Method("ClearClick", [](B* b) { b->ClearClick(); })
        .Method("AddLongClick", [](B* b, GameObject* go, float delay, LuaFunction l) { b->AddLongClick(go, delay, l); })
        .Method("AddLongClick",
                [](B* b, GameObject* go, float delay, float iv, LuaFunction l) { b->AddLongClick(go, delay, iv, l); })
        .Method("AddLongClick", [](B* b, GameObject* go, float delay, LuaFunction l, LuaFunction s, LuaFunction up,
                                   LuaValue d) { b->AddLongClick(go, delay, l, s, up, d); })
        .Method("AddLongClick", [](B* b, GameObject* go, float delay, LuaFunction l, LuaFunction s, LuaTable self,
                                   LuaValue d) { b->AddLongClick(go, delay, l, s, self, d); })
        .Method("AddLongClick", [](B* b, GameObject* go, float delay, LuaFunction l, LuaFunction s, LuaFunction down,
                                   LuaFunction up, bool enableDelay) { b->AddLongClick(go, delay, l, s, down, up, enableDelay); })
        .Method("AddLongClick", [](B* b, GameObject* go, float delay, float iv, LuaFunction l, LuaFunction s,
                                   LuaFunction up, LuaValue d) { b->AddLongClick(go, delay, iv, l, s, up, d); })
        .Method("AddLongClick", [](B* b, GameObject* go, float delay, LuaFunction l, LuaFunction s, LuaFunction down,
                                   LuaFunction up, LuaValue d) { b->AddLongClick(go, delay, l, s, down, up, d); })
        .Method("AddValueChange", [](B* b, GameObject* go, LuaFunction f) { b->AddValueChange(go, f); })
        .Method("AddValueChange", [](B* b, GameObject* go, LuaFunction f, LuaTable s) { b->AddValueChange(go, f, s); })
        .Method("RemoveValueChange", [](B* b, GameObject* go) { b->RemoveValueChange(go); })
        .Method("AddEndEdit", [](B* b, GameObject* go, LuaFunction f, LuaTable s) { b->AddEndEdit(go, f, s); })
        .Method("RemoveEndEdit", [](B* b, GameObject* go) { b->RemoveEndEdit(go); })
        .Method("OnSortingLayerChanged", [](B* b, std::string name, int32_t order) { b->OnSortingLayerChanged(name, order); })
        .Static("AddSortingLayerChangedListener",
                [](LuaFunction f) { return int64_t(B::AddSortingLayerChangedListener(f)); })
        .Static("AddSortingLayerChangedListener",
                [](Tovrel::OnPanelSortingLayerChanged f) { return int64_t(B::AddSortingLayerChangedListener(std::move(f))); })
        .Static("RemoveSortingLayerChangedListener", [](LuaFunction f) { B::RemoveSortingLayerChangedListener(f); })
        .Static("RemoveSortingLayerChangedListener",
                [](int64_t handle) { B::RemoveSortingLayerChangedListener(engine::EventHandle(handle)); })
        .Field("onLuaBehavDestroy", &B::onLuaBehavDestroy)
        .Field("AutoInject", &B::AutoInject)
        .Field("InjectAllLuaBehaviours", &B::InjectAllLuaBehaviours)
        .Property("Fields", [](B* b) { return FieldsOf(b); })
        .StaticProperty("Interval", [] { return B::Interval; }, [](float v) { B::Interval = v; })
        .StaticProperty("onPanelSortingLayerChanged", [] {
            using Access = engine::lua::detail::EventAccess<GameObject*, std::string, int32_t>;
            // Each read makes a small new accessor, but all of them hold the address of the same
            // static event, so listeners end up in one list.
            return std::make_shared<Access>(Access{&B::onPanelSortingLayerChanged, {}, false});
        });
    // The delegate types live in a sub-module named after the class (its own table).
    state.Module("Tovrel.LuaBehaviour")
        .Delegate<void(std::string)>("OnLuaBehavDestroy")
        .Delegate<void(GameObject*, std::string, int32_t)>("OnPanelSortingLayerChanged");
}

// The trigger is registered in the global table, so scripts name it without a module prefix. The
// four pointer methods go through PointerMethod and can therefore be called from Lua with no event
// data, while the timing settings are bound as plain fields that scripts can change on each
// instance.
void BindLongPress(LuaState& state) {
    using T = LongPressEventTrigger;
    state.Global()
        .Class<T, engine::Behaviour>("LongPressEventTrigger")
        .Method("OnPointerDown", PointerMethod([](T* t, engine::PointerEventData& e) { t->OnPointerDown(e); }))
        .Method("OnPointerUp", PointerMethod([](T* t, engine::PointerEventData& e) { t->OnPointerUp(e); }))
        .Method("OnPointerExit", PointerMethod([](T* t, engine::PointerEventData& e) { t->OnPointerExit(e); }))
        .Method("OnPointerClick", PointerMethod([](T* t, engine::PointerEventData& e) { t->OnPointerClick(e); }))
        .Field("TimeInterval", &T::TimeInterval)
        .Field("TimeDelay", &T::TimeDelay)
        .Field("IsRepeat", &T::IsRepeat)
        .Event("OnLongPress", &T::OnLongPress)
        .Event("OnPress", &T::OnPress)
        .Event("OnUp", &T::OnUp)
        .Event("OnDown", &T::OnDown);
}

}  // namespace

// Call this once the state exists and before scripts use either class.
void BindPanelBehaviour(LuaState& state) {
    BindLuaBehaviour(state);
    BindLongPress(state);
}
