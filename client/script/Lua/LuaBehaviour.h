#pragma once
// Ties one panel object to the global Lua table that scripts it: finds the
// table by the panel's name, writes the panel's references into it, forwards
// the life-cycle callbacks, and binds buttons, toggles, long-press areas,
// sliders and input fields to Lua functions between the global "BeforeClick"
// and "AfterClick" events. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/script/Framework/Core/View.h"
#include "client/script/Lua/LuaFieldPair.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/lua/LuaValue.h"

class DelayLuaFun;

namespace Tovrel {

using OnLuaBehavDestroy = std::function<void(std::string)>;
using OnPanelSortingLayerChanged = std::function<void(engine::GameObject*, std::string, int32_t)>;

class LuaBehaviour : public View {
public:
    using LuaFunction = engine::lua::LuaFunction;
    using LuaTable = engine::lua::LuaTable;
    using LuaValue = engine::lua::LuaValue;
    using GameObject = engine::GameObject;
    using SortingLayerEvent = engine::Event<GameObject*, std::string, int32_t>;

    static constexpr const char* SUFFIX = "Panel";
    // Default throttling interval of click wrappers, in seconds.
    static inline float Interval = 1;

    OnLuaBehavDestroy onLuaBehavDestroy;
    bool AutoInject = false;
    bool FieldNameToLowercase = false;
    bool InjectAllLuaBehaviours = false;
    std::vector<LuaFieldPair> Fields;

    // A click or toggle wrapper with the token its listener checks: once the
    // wrapper went back to the pool the token is dead and a late event does
    // nothing (the wrapper may already serve another binding).
    struct ClickBinding {
        engine::Ref<GameObject> go;
        DelayLuaFun* fun = nullptr;
        std::shared_ptr<bool> live;
    };
    struct StoredFunction {
        engine::Ref<GameObject> go;
        LuaFunction fn;
    };
    // Keyed by the object's instance id.
    std::unordered_map<int32_t, ClickBinding> buttons;
    std::unordered_map<int32_t, StoredFunction> buttons_long;
    std::unordered_map<int32_t, StoredFunction> buttons_up;
    std::unordered_map<int32_t, StoredFunction> buttons_down;
    std::unordered_map<int32_t, StoredFunction> buttons_value_change;
    std::unordered_map<int32_t, StoredFunction> inputField_event;
    // The table last injected (at most one).
    LuaTable injectLuaTable;

    // Sorting-layer changes of every panel (native listeners keep the handle to remove themselves).
    static inline SortingLayerEvent onPanelSortingLayerChanged;

    ~LuaBehaviour() override;

    // "XPanel" and "XPanel(Clone)" name the table "XPanel"; a name without "Panel" is used as it is.
    std::string LuaTableName() const;
    static std::string TableNameOf(const std::string& objectName);
    // The panel's table (looked up once while it stays alive); null when missing.
    LuaTable self();

    // Writes gameObject, transform, luabehaviour and the field list into `table`.
    // A table that is not alive raises std::invalid_argument.
    void Inject(const LuaTable& table);

    void OnClick();
    void OnClickEvent(GameObject* go);
    void OnBeforeClick(GameObject* go);
    void OnAfterClick(GameObject* go);
    void PlayButtonSound(GameObject* go);

    DelayLuaFun* _AddClickFun(GameObject* go, const LuaFunction& func, bool useInterval, float interval);

    void AddClick(GameObject* go, const LuaFunction& func) { AddClick(go, func, false, 0); }
    void AddClick(GameObject* go, const LuaFunction& func, bool useInterval, float interval);
    void AddClick(GameObject* go, const LuaFunction& func, const LuaTable& _self) { AddClick(go, func, _self, false, 0); }
    void AddClick(GameObject* go, const LuaFunction& func, const LuaTable& _self, bool useInterval, float interval);
    void AddClick(GameObject* go, const LuaFunction& func, const LuaTable& _self, const LuaValue& data) {
        AddClick(go, func, _self, data, false, 0);
    }
    void AddClick(GameObject* go, const LuaFunction& func, const LuaTable& _self, const LuaValue& data,
                  bool useInterval, float interval);
    // Native panels: replaces the button's listeners by one that calls `action`, plays the sound and raises
    // "AfterClick" (no "BeforeClick", no throttling, nothing stored).
    void AddClick(GameObject* go, std::function<void(GameObject*)> action);
    void RemoveClick(GameObject* go);
    void ClearClick();

    void AddLongClick(GameObject* go, float delay, const LuaFunction& longFn);
    void AddLongClick(GameObject* go, float delay, const LuaFunction& longFn, const LuaFunction& shortFn,
                      const LuaFunction& upFn, const LuaValue& data);
    void AddLongClick(GameObject* go, float delay, const LuaFunction& longFn, const LuaFunction& shortFn,
                      const LuaFunction& downFn, const LuaFunction& upFn, const LuaValue& data);
    void AddLongClick(GameObject* go, float delay, const LuaFunction& longFn, const LuaFunction& shortFn,
                      const LuaFunction& downFn, const LuaFunction& upFn, bool enable_delay);
    void AddLongClick(GameObject* go, float delay, float interval, const LuaFunction& longFn);
    void AddLongClick(GameObject* go, float delay, float interval, const LuaFunction& longFn,
                      const LuaFunction& shortFn, const LuaFunction& upFn, const LuaValue& data);
    void AddLongClick(GameObject* go, float delay, const LuaFunction& longFn, const LuaFunction& shortFn,
                      const LuaTable& _self, const LuaValue& data);

    void AddValueChange(GameObject* go, const LuaFunction& func) { AddValueChange(go, func, LuaTable()); }
    void AddValueChange(GameObject* go, const LuaFunction& func, const LuaTable& _self);
    void RemoveValueChange(GameObject* go);
    void AddEndEdit(GameObject* go, const LuaFunction& func, const LuaTable& _self);
    void RemoveEndEdit(GameObject* go);

    static engine::EventHandle AddSortingLayerChangedListener(OnPanelSortingLayerChanged listener);
    static void RemoveSortingLayerChangedListener(engine::EventHandle handle);
    // Script forms: a function added is removed again by the same function.
    static engine::EventHandle AddSortingLayerChangedListener(const LuaFunction& listener);
    static void RemoveSortingLayerChangedListener(const LuaFunction& listener);
    void OnSortingLayerChanged(const std::string& layerName, int32_t layerOrder);

    void ClearFileds() { Fields.clear(); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Tests: drops every listener of the static multicast.
    static void ResetStaticsForTests();

private:
    struct LongBinding;
    void InjectFields(const LuaTable& table, std::unordered_set<const LuaBehaviour*>& visited, bool injectAll);
    void Forward(const char* name);
    void ForwardWithObject(const char* name, GameObject* go);
    bool HasLuaState();
    void GlobalEvent(const char* name, GameObject* go);
    void BindClick(GameObject* go, const LuaFunction& func, const LuaTable* _self, const LuaValue* data,
                   bool useInterval, float interval);
    void BindLong(GameObject* go, const LongBinding& binding);
    void ReleaseWrapper(int32_t id);
    static void DisposeEntry(std::unordered_map<int32_t, StoredFunction>& map, int32_t id);
    static void DisposeAll(std::unordered_map<int32_t, StoredFunction>& map);

    LuaTable mSelf;
    static inline std::vector<std::pair<engine::EventHandle, LuaFunction>> luaSortingListeners_;
};

// Registers the behaviour for templates (once).
void RegisterLuaBehaviourComponent();

}  // namespace Tovrel
