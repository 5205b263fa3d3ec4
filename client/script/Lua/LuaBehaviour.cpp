/*
 * Connects a panel object with its global Lua table: Awake may write the Fields references into
 * the table, and the life-cycle callbacks are then called in it by name. The methods that bind Lua
 * functions to widgets first clear the object's earlier binding, store the function under its
 * instance id and put a listener on the widget. Clicks, toggles and short presses go through
 * pooled DelayLuaFun wrappers, guarded by a shared live token; the other bindings call their
 * functions directly. OnDestroy forwards to Lua first and then gives up the bindings.
 */
#include "client/script/Lua/LuaBehaviour.h"

#include <stdexcept>

#include "client/platform/Audio/AudioManager.h"
#include "client/platform/Audio/SoundID.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Lua/DelayLuaFun.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Utility/Util.h"
#include "client/ui/BaseWidget/LongPressEventTrigger.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Widgets.h"

namespace Tovrel {

namespace {

using engine::lua::LuaValue;

AudioManager* RegisteredAudio() { return AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr); }

// The arguments of a bound call: [self,] go [, data] [, extra].
std::vector<LuaValue> CallArgs(const engine::lua::LuaTable* self, engine::GameObject* go, const LuaValue* data) {
    std::vector<LuaValue> args;
    args.reserve(4);
    if (self) args.emplace_back(*self);
    args.emplace_back(go);
    if (data) args.push_back(*data);
    return args;
}

}  // namespace

// Carries the arguments of the AddLongClick overloads to BindLong. The has flags record which
// functions an overload offers, since an offered function may still be dead. self and data only
// borrow the caller's arguments, so a LongSpec must not outlive the call; BindLong copies both
// into its argument list.
struct LuaBehaviour::LongSpec {
    float delay = 0;
    bool repeat = false;
    float interval = 0;
    LuaFunction longFn, shortFn, downFn, upFn;
    bool hasShort = false, hasDown = false, hasUp = false;
    bool shortThrottled = false;
    const LuaTable* self = nullptr;
    const LuaValue* data = nullptr;
};

LuaBehaviour::~LuaBehaviour() = default;

// ---- name and table

std::string LuaBehaviour::TableNameOf(const std::string& name) {
    static constexpr std::string_view kSuffix = "Panel";
    if (name.size() >= kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
        return name;
    // The last match wins and the tail after it is cut: "ShopPanel(Clone)" finds "Panel" at 4 and
    // keeps 4 + 5 = 9 characters, "ShopPanel".
    const size_t at = name.rfind(kSuffix);
    if (at != std::string::npos) return name.substr(0, at + kSuffix.size());
    return name;
}

std::string LuaBehaviour::LuaTableName() const { return TableNameOf(gameObject()->name()); }

// Checked before the calls made by method name, so that callbacks arriving without a manager or a
// state are dropped quietly.
bool LuaBehaviour::HasLuaState() {
    ::LuaManager* lua = LuaManager();
    return lua && lua->HasState();
}

LuaBehaviour::LuaTable LuaBehaviour::self() {
    // The cached table is used only while alive; a dead or missing one is looked up again on the
    // next call, with a new warning if it is still absent.
    if (mSelf.IsAlive()) return mSelf;
    ::LuaManager* lua = LuaManager();
    if (!lua || !lua->HasState()) return {};
    const std::string name = LuaTableName();
    mSelf = lua->Lua()->GetTable(name);
    if (!mSelf.IsAlive()) engine::Log::Warning("[LuaBehaviour]no Lua table " + name);
    return mSelf;
}

// ---- injection

void LuaBehaviour::Inject(const LuaTable& table) {
    if (!table.IsAlive()) throw std::invalid_argument("Value cannot be null. (Parameter 'table')");
    // Injecting the same table twice in a row does nothing, so later changes to Fields do not
    // reach it unless another table is injected in between.
    if (injectLuaTable.IsAlive() && injectLuaTable.RawEquals(table)) return;
    table.Set("gameObject", gameObject());
    table.Set("transform", static_cast<engine::Object*>(transform()));
    table.Set("luabehaviour", static_cast<engine::Object*>(this));
    // One visited set per call: a cycle of behaviours referring to each other ends.
    std::unordered_set<const LuaBehaviour*> visited{this};
    InjectFields(table, visited, InjectAllLuaBehaviours);
    injectLuaTable = table;
}

// Writes the entries in list order, so for a repeated key the later write wins. Nested behaviours
// write into the same table, at the point where their Component entry stands, so an outer entry
// further down can replace one of their keys.
void LuaBehaviour::InjectFields(const LuaTable& table, std::unordered_set<const LuaBehaviour*>& visited,
                                bool injectAll) {
    for (const LuaFieldPair& p : Fields) {
        switch (p.T) {
            case LuaFieldType::GameObject:
            case LuaFieldType::Asset:
                table.Set(p.K, p.V.Get());
                break;
            case LuaFieldType::String:
                table.Set(p.K, p.V1);
                break;
            case LuaFieldType::Number:
                table.Set(p.K, double(p.V2));
                break;
            case LuaFieldType::Boolean:
                // Booleans share V2 with numbers: 0 is false and everything else, such as 0.5, is
                // true.
                table.Set(p.K, p.V2 != 0);
                break;
            case LuaFieldType::Component: {
                engine::Object* v = p.V.Get();
                table.Set(p.K, v);
                auto* nested = dynamic_cast<LuaBehaviour*>(v);
                // A nested behaviour with AutoInject injects into the table of its own name in
                // Awake, so it is left out. insert comes last in the condition and reports true
                // only on the first visit: if this behaviour refers to a second one that refers
                // back, the walk stops there, as this one is already in the set.
                if (injectAll && nested && !nested->AutoInject && visited.insert(nested).second)
                    nested->InjectFields(table, visited, injectAll);
                break;
            }
            default:
                break;
        }
    }
}

// ---- life cycle

void LuaBehaviour::Forward(const char* name) {
    if (!HasLuaState()) return;
    Util::CallMethod(LuaTableName(), name, std::span<const LuaValue>());
}

void LuaBehaviour::ForwardWithObject(const char* name, GameObject* go) {
    if (!HasLuaState()) return;
    std::vector<LuaValue> args;
    args.emplace_back(go);
    Util::CallMethod(LuaTableName(), name, args);
}

void LuaBehaviour::Awake() {
    // Done before the Lua Awake, so that the script can already read the injected references.
    if (AutoInject) Inject(self());
    ForwardWithObject("Awake", gameObject());
}

void LuaBehaviour::OnEnable() { Forward("OnEnable"); }
void LuaBehaviour::Start() { Forward("Start"); }
void LuaBehaviour::OnDisable() { Forward("OnDisable"); }

void LuaBehaviour::OnDestroy() {
    // Lua hears first, while the bindings and Fields still exist.
    Forward("OnDestroy");
    ClearClick();
    ClearFileds();
    if (onLuaBehavDestroy) {
        // Moved out and cleared before the call, so a callback that reassigns onLuaBehavDestroy
        // does not touch the function being run. The assignment after the block also drops one set
        // during the call.
        OnLuaBehavDestroy callback = std::move(onLuaBehavDestroy);
        onLuaBehavDestroy = nullptr;
        callback(gameObject()->name());
    }
    onLuaBehavDestroy = nullptr;
}

void LuaBehaviour::OnClick() { Forward("OnClick"); }
void LuaBehaviour::OnClickEvent(GameObject* go) { ForwardWithObject("OnClick", go); }

// ---- events and sound

void LuaBehaviour::GlobalEvent(const char* name, GameObject* go) {
    if (!HasLuaState()) return;
    std::vector<LuaValue> args;
    args.reserve(2);
    args.emplace_back(std::string(name));
    args.emplace_back(go);
    Util::CallMethod("EventManager", "OnGlobalEvent", args);
}

void LuaBehaviour::OnBeforeClick(GameObject* go) { GlobalEvent("BeforeClick", go); }
void LuaBehaviour::OnAfterClick(GameObject* go) { GlobalEvent("AfterClick", go); }

void LuaBehaviour::PlayButtonSound(GameObject* go) {
    // A SoundID settles the choice: without a registered AudioManager the click stays silent
    // instead of falling back to the Lua sound.
    if (SoundID* sound = go ? go->GetComponent<SoundID>() : nullptr) {
        if (AudioManager* audio = RegisteredAudio()) audio->Play(SoundType::SE, sound->soundID);
        return;
    }
    if (HasLuaState()) Util::CallMethod("Audio", "PressButtonSound", std::span<const LuaValue>());
}

// ---- click and toggle bindings

DelayLuaFun* LuaBehaviour::_AddClickFun(GameObject* go, const LuaFunction& func, bool useInterval, float interval) {
    DelayLuaFun* fun = DelayLuaFun::Get();
    fun->Func = func;
    fun->EnableDelay = useInterval;
    // Zero and negative intervals take the shared default: 0.3 stays 0.3, while 0 becomes
    // Interval, which is 1 unless changed. The value matters only with useInterval, as the wrapper
    // skips the time check otherwise.
    fun->Interval = interval > 0 ? interval : Interval;
    // Overwrites the entry of this id without releasing its wrapper, so RemoveClick has to run
    // first.
    ClickBinding& b = buttons[go->GetInstanceID()];
    b.go = go;
    b.fun = fun;
    b.live = std::make_shared<bool>(true);
    return fun;
}

void LuaBehaviour::ReleaseWrapper(int32_t id) {
    auto it = buttons.find(id);
    if (it == buttons.end()) return;
    // The entry leaves the map before anything else happens, and the token dies before Release:
    // from then on the pool may hand the wrapper to another binding, and listeners that still hold
    // the pointer must see false first.
    ClickBinding b = std::move(it->second);
    buttons.erase(it);
    if (b.live) *b.live = false;
    if (b.fun) b.fun->Release();
}

void LuaBehaviour::DisposeEntry(std::unordered_map<int32_t, StoredFunction>& map, int32_t id) {
    auto it = map.find(id);
    if (it == map.end()) return;
    LuaFunction fn = std::move(it->second.fn);
    map.erase(it);
    if (fn.IsAlive()) fn.Dispose();
}

void LuaBehaviour::DisposeAll(std::unordered_map<int32_t, StoredFunction>& map) {
    // The entries are moved out so that the map is already empty while functions are disposed;
    // clear is needed because a moved-from map has no promised content.
    auto all = std::move(map);
    map.clear();
    for (auto& [id, entry] : all)
        if (entry.fn.IsAlive()) entry.fn.Dispose();
}

void LuaBehaviour::AddClick(GameObject* go, const LuaFunction& func, bool useInterval, float interval) {
    BindClick(go, func, nullptr, nullptr, useInterval, interval);
}

void LuaBehaviour::AddClick(GameObject* go, const LuaFunction& func, const LuaTable& _self, bool useInterval,
                            float interval) {
    BindClick(go, func, &_self, nullptr, useInterval, interval);
}

void LuaBehaviour::AddClick(GameObject* go, const LuaFunction& func, const LuaTable& _self, const LuaValue& data,
                            bool useInterval, float interval) {
    BindClick(go, func, &_self, &data, useInterval, interval);
}

void LuaBehaviour::BindClick(GameObject* go, const LuaFunction& func, const LuaTable* _self, const LuaValue* data,
                             bool useInterval, float interval) {
    // A null object or dead function leaves an existing binding in place, since RemoveClick has
    // not run yet.
    if (!go || !func.IsAlive()) return;
    RemoveClick(go);
    DelayLuaFun* fun = _AddClickFun(go, func, useInterval, interval);
    std::shared_ptr<bool> live = buttons[go->GetInstanceID()].live;
    engine::Ref<LuaBehaviour> me(this);
    engine::Ref<GameObject> target(go);
    std::vector<LuaValue> args = CallArgs(_self, go, data);
    if (auto* button = go->GetComponent<engine::Button>()) {
        button->onClick().AddListener([me, target, fun, live, args] {
            LuaBehaviour* b = me.Get();
            // The token is tested first because fun may already serve another binding. CanInvoke
            // is asked here as well as in Invoke, so a throttled click raises no event and plays
            // no sound.
            if (!*live || !b || !fun->CanInvoke()) return;
            GameObject* g = target.Get();
            b->OnBeforeClick(g);
            b->PlayButtonSound(g);
            fun->Invoke(args);
            b->OnAfterClick(g);
        });
    } else if (auto* toggle = go->GetComponent<engine::Toggle>()) {
        toggle->onValueChanged().AddListener([me, target, fun, live, args](bool isOn) {
            LuaBehaviour* b = me.Get();
            if (!*live || !b) return;
            // Copied because the captured args are const in this lambda; the state goes last,
            // giving [self,] go [, data], isOn.
            std::vector<LuaValue> withState = args;
            withState.emplace_back(isOn);
            // The Lua function runs here, before both events and the sound, which follow only if
            // the check passed. A dead function still counts as passed.
            if (!fun->InvokeToggle(withState)) return;
            GameObject* g = target.Get();
            b->OnBeforeClick(g);
            b->PlayButtonSound(g);
            b->OnAfterClick(g);
        });
    }
}

void LuaBehaviour::AddClick(GameObject* go, std::function<void(GameObject*)> action) {
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->onClick().RemoveAllListeners();
    engine::Ref<LuaBehaviour> me(this);
    engine::Ref<GameObject> target(go);
    button->onClick().AddListener([me, target, action = std::move(action)] {
        if (action) action(target.Get());
        // Read again after action, which may have destroyed the object; a null g plays no sound
        // but still raises "AfterClick".
        GameObject* g = target.Get();
        if (AudioManager* audio = RegisteredAudio(); audio && g) {
            SoundID* sound = g->GetComponent<SoundID>();
            audio->Play(SoundType::SE, sound ? sound->soundID : SoundID::kDefaultSoundID);
        }
        if (LuaBehaviour* b = me.Get()) b->OnAfterClick(g);
    });
}

// Undoes click and long-press bindings alike. BindClick and BindLong both call it, so of the two
// kinds only the later one stays on an object. Listeners added elsewhere to the same button or
// toggle event go too. The LongPressEventTrigger component stays with its events emptied, and
// BindLong reuses it. Slider and input-field bindings have their own Remove methods.
void LuaBehaviour::RemoveClick(GameObject* go) {
    if (!go) return;
    if (auto* button = go->GetComponent<engine::Button>()) button->onClick().RemoveAllListeners();
    else if (auto* toggle = go->GetComponent<engine::Toggle>()) toggle->onValueChanged().RemoveAllListeners();
    if (auto* trigger = go->GetComponent<LongPressEventTrigger>()) {
        trigger->OnLongPress.Clear();
        trigger->OnPress.Clear();
        trigger->OnUp.Clear();
        trigger->OnDown.Clear();
    }
    const int32_t id = go->GetInstanceID();
    DisposeEntry(buttons_long, id);
    DisposeEntry(buttons_up, id);
    DisposeEntry(buttons_down, id);
    ReleaseWrapper(id);
}

// Works from the stored maps and leaves the listeners on the widgets; those of clicks, toggles and
// short presses turn silent through their tokens.
void LuaBehaviour::ClearClick() {
    auto all = std::move(buttons);
    buttons.clear();
    for (auto& [id, b] : all) {
        if (b.live) *b.live = false;
        if (b.fun) b.fun->Release();
    }
    DisposeAll(buttons_long);
    DisposeAll(buttons_up);
    DisposeAll(buttons_down);
    DisposeAll(buttons_value_change);
    DisposeAll(inputField_event);
}

// ---- long-press bindings

void LuaBehaviour::BindLong(GameObject* go, const LongSpec& s) {
    if (!go) return;
    // At least one offered function must be alive, otherwise the call changes nothing and an
    // earlier binding stays.
    if (!s.longFn.IsAlive() && !(s.hasShort && s.shortFn.IsAlive()) && !(s.hasDown && s.downFn.IsAlive()) &&
        !(s.hasUp && s.upFn.IsAlive()))
        return;
    // Must come before the functions are stored, as it disposes what the maps hold for this id.
    RemoveClick(go);
    const int32_t id = go->GetInstanceID();
    engine::Ref<GameObject> target(go);
    if (s.longFn.IsAlive()) buttons_long[id] = {target, s.longFn};
    if (s.hasDown && s.downFn.IsAlive()) buttons_down[id] = {target, s.downFn};
    if (s.hasUp && s.upFn.IsAlive()) buttons_up[id] = {target, s.upFn};

    auto* trigger = go->GetComponent<LongPressEventTrigger>();
    if (!trigger) trigger = go->AddComponent<LongPressEventTrigger>();
    trigger->TimeDelay = s.delay;
    trigger->IsRepeat = s.repeat;
    if (s.repeat) trigger->TimeInterval = s.interval;

    engine::Ref<LuaBehaviour> me(this);
    const std::vector<LuaValue> args = CallArgs(s.self, go, s.data);
    // Long, down and up listeners raise "AfterClick" whether or not their function is alive.
    auto plain = [me, target, args](LuaFunction fn) {
        return [me, target, args, fn] {
            if (fn.IsAlive()) fn.CallWith(args);
            if (LuaBehaviour* b = me.Get()) b->OnAfterClick(target.Get());
        };
    };
    trigger->OnLongPress.Add(plain(s.longFn));
    if (s.hasShort && s.shortFn.IsAlive()) {
        // Interval 0 selects the shared default, which counts only when shortThrottled is set. The
        // wrapper lands in buttons, so RemoveClick and ClearClick release it like that of a click.
        DelayLuaFun* fun = _AddClickFun(go, s.shortFn, s.shortThrottled, 0);
        std::shared_ptr<bool> live = buttons[id].live;
        trigger->OnPress.Add([me, target, fun, live, args] {
            LuaBehaviour* b = me.Get();
            if (!*live || !b || !fun->CanInvoke()) return;
            fun->Invoke(args);
            b->OnAfterClick(target.Get());
        });
    }
    if (s.hasDown) trigger->OnDown.Add(plain(s.downFn));
    if (s.hasUp) trigger->OnUp.Add(plain(s.upFn));
}

void LuaBehaviour::AddLongClick(GameObject* go, float delay, const LuaFunction& longFn) {
    LongSpec s;
    s.delay = delay;
    s.longFn = longFn;
    BindLong(go, s);
}

// The third function is the up handler here, while in the overloads with four functions the third
// is the down handler.
void LuaBehaviour::AddLongClick(GameObject* go, float delay, const LuaFunction& longFn, const LuaFunction& shortFn,
                                const LuaFunction& upFn, const LuaValue& data) {
    LongSpec s;
    s.delay = delay;
    s.longFn = longFn;
    s.shortFn = shortFn;
    s.upFn = upFn;
    s.hasShort = s.hasUp = true;
    s.data = &data;
    BindLong(go, s);
}

void LuaBehaviour::AddLongClick(GameObject* go, float delay, const LuaFunction& longFn, const LuaFunction& shortFn,
                                const LuaFunction& downFn, const LuaFunction& upFn, const LuaValue& data) {
    LongSpec s;
    s.delay = delay;
    s.longFn = longFn;
    s.shortFn = shortFn;
    s.downFn = downFn;
    s.upFn = upFn;
    s.hasShort = s.hasDown = s.hasUp = true;
    s.data = &data;
    BindLong(go, s);
}

// A bool as last argument matches this overload exactly, so it switches throttling of the short
// press and is not passed to Lua as data.
void LuaBehaviour::AddLongClick(GameObject* go, float delay, const LuaFunction& longFn, const LuaFunction& shortFn,
                                const LuaFunction& downFn, const LuaFunction& upFn, bool enable_delay) {
    LongSpec s;
    s.delay = delay;
    s.longFn = longFn;
    s.shortFn = shortFn;
    s.downFn = downFn;
    s.upFn = upFn;
    s.hasShort = s.hasDown = s.hasUp = true;
    s.shortThrottled = enable_delay;
    BindLong(go, s);
}

void LuaBehaviour::AddLongClick(GameObject* go, float delay, float interval, const LuaFunction& longFn) {
    LongSpec s;
    s.delay = delay;
    s.repeat = true;
    s.interval = interval;
    s.longFn = longFn;
    BindLong(go, s);
}

void LuaBehaviour::AddLongClick(GameObject* go, float delay, float interval, const LuaFunction& longFn,
                                const LuaFunction& shortFn, const LuaFunction& upFn, const LuaValue& data) {
    LongSpec s;
    s.delay = delay;
    s.repeat = true;
    s.interval = interval;
    s.longFn = longFn;
    s.shortFn = shortFn;
    s.upFn = upFn;
    s.hasShort = s.hasUp = true;
    s.data = &data;
    BindLong(go, s);
}

// The one long-press form that passes a self table: the long and the short function both get
// _self, go, data in that order.
void LuaBehaviour::AddLongClick(GameObject* go, float delay, const LuaFunction& longFn, const LuaFunction& shortFn,
                                const LuaTable& _self, const LuaValue& data) {
    LongSpec s;
    s.delay = delay;
    s.longFn = longFn;
    s.shortFn = shortFn;
    s.hasShort = true;
    s.self = &_self;
    s.data = &data;
    BindLong(go, s);
}

// ---- sliders and input fields

void LuaBehaviour::AddValueChange(GameObject* go, const LuaFunction& func, const LuaTable& _self) {
    if (!go || !func.IsAlive()) return;
    RemoveValueChange(go);
    buttons_value_change[go->GetInstanceID()] = {engine::Ref<GameObject>(go), func};
    auto* slider = go->GetComponent<engine::Slider>();
    if (!slider) return;
    engine::Ref<LuaBehaviour> me(this);
    engine::Ref<GameObject> target(go);
    slider->onValueChanged().AddListener([me, target, func, _self](float value) {
        LuaBehaviour* b = me.Get();
        if (!b) return;
        GameObject* g = target.Get();
        b->OnBeforeClick(g);
        b->PlayButtonSound(g);
        if (func.IsAlive()) {
            // A dead _self is left out, so Lua gets go, value instead of self, go, value.
            std::vector<LuaValue> args = CallArgs(_self.IsAlive() ? &_self : nullptr, g, nullptr);
            // Widened from float: 0.5 arrives exactly, 0.1 as about 0.100000001.
            args.emplace_back(double(value));
            func.CallWith(args);
        }
        b->OnAfterClick(g);
    });
}

void LuaBehaviour::RemoveValueChange(GameObject* go) {
    if (!go) return;
    if (auto* slider = go->GetComponent<engine::Slider>()) slider->onValueChanged().RemoveAllListeners();
    DisposeEntry(buttons_value_change, go->GetInstanceID());
}

void LuaBehaviour::AddEndEdit(GameObject* go, const LuaFunction& func, const LuaTable& _self) {
    if (!go || !func.IsAlive()) return;
    RemoveEndEdit(go);
    inputField_event[go->GetInstanceID()] = {engine::Ref<GameObject>(go), func};
    auto* input = go->GetComponent<engine::InputField>();
    if (!input) return;
    engine::Ref<LuaBehaviour> me(this);
    engine::Ref<GameObject> target(go);
    input->onEndEdit().AddListener([me, target, func, _self](const std::string& text) {
        LuaBehaviour* b = me.Get();
        if (!b) return;
        GameObject* g = target.Get();
        b->OnBeforeClick(g);
        b->PlayButtonSound(g);
        if (func.IsAlive()) {
            std::vector<LuaValue> args;
            // Passed even when not alive, unlike in AddValueChange, so go and the text keep places
            // two and three.
            args.emplace_back(_self);
            args.emplace_back(g);
            args.emplace_back(text);
            func.CallWith(args);
        }
        b->OnAfterClick(g);
    });
}

void LuaBehaviour::RemoveEndEdit(GameObject* go) {
    if (!go) return;
    if (auto* input = go->GetComponent<engine::InputField>()) input->onEndEdit().RemoveAllListeners();
    DisposeEntry(inputField_event, go->GetInstanceID());
}

// ---- sorting layer

engine::EventHandle LuaBehaviour::AddSortingLayerChangedListener(OnPanelSortingLayerChanged listener) {
    return onPanelSortingLayerChanged.Add(std::move(listener));
}

void LuaBehaviour::RemoveSortingLayerChangedListener(engine::EventHandle handle) {
    onPanelSortingLayerChanged.Remove(handle);
    // Script listeners can be removed by handle too, so their pair must go as well; otherwise the
    // list would keep the function with a handle that is no longer in use.
    std::erase_if(luaSortingListeners_, [handle](const auto& e) { return e.first == handle; });
}

engine::EventHandle LuaBehaviour::AddSortingLayerChangedListener(const LuaFunction& listener) {
    if (!listener.IsAlive()) return 0;
    engine::EventHandle h = onPanelSortingLayerChanged.Add([listener](GameObject* go, std::string name, int32_t order) {
        if (listener.IsAlive()) listener.Call(go, name, order);
    });
    // Removal by function has to find the handle again, so the two are kept as a pair.
    luaSortingListeners_.emplace_back(h, listener);
    return h;
}

void LuaBehaviour::RemoveSortingLayerChangedListener(const LuaFunction& listener) {
    // The last one added with this very function, as removing from a multicast does.
    for (size_t k = luaSortingListeners_.size(); k-- > 0;) {
        // k runs from the end: with 3 entries it is 2, 1, 0, and with none the body is skipped. A
        // function added twice needs two removals, as the loop returns after the first match.
        if (luaSortingListeners_[k].second.RawEquals(listener)) {
            onPanelSortingLayerChanged.Remove(luaSortingListeners_[k].first);
            luaSortingListeners_.erase(luaSortingListeners_.begin() + std::ptrdiff_t(k));
            return;
        }
    }
}

void LuaBehaviour::OnSortingLayerChanged(const std::string& layerName, int32_t layerOrder) {
    if (onPanelSortingLayerChanged.Empty()) return;
    onPanelSortingLayerChanged.Raise(gameObject(), layerName, layerOrder);
}

void LuaBehaviour::ResetStaticsForTests() {
    onPanelSortingLayerChanged.Clear();
    luaSortingListeners_.clear();
    // The throttling default is static too and would carry over into the next test.
    Interval = 1;
}

// Template fields: the flags, and the field list as parallel arrays ("FieldsK" keys, "FieldsV" object
// references, "FieldsV1" texts, "FieldsV2" numbers, "FieldsT" kinds), so that references inside a copied
// panel point into the copy.
void RegisterLuaBehaviourComponent() {
    if (engine::ComponentRegistry::Instance().Find("LuaBehaviour")) return;
    engine::RegisterComponent<LuaBehaviour>(
        "LuaBehaviour",
        [](LuaBehaviour& c, const engine::FieldReader& f) {
            f.Read("AutoInject", c.AutoInject);
            f.Read("FieldNameToLowercase", c.FieldNameToLowercase);
            f.Read("InjectAllLuaBehaviours", c.InjectAllLuaBehaviours);
            // Without keys the list is left alone, matching the writer, which writes no arrays for
            // an empty list.
            if (!f.Has("FieldsK")) return;
            std::vector<std::string> keys, texts;
            std::vector<engine::Ref<engine::Object>> values;
            std::vector<float> numbers;
            std::vector<int32_t> kinds;
            f.Read("FieldsK", keys);
            f.Read("FieldsV", values);
            f.Read("FieldsV1", texts);
            f.Read("FieldsV2", numbers);
            f.Read("FieldsT", kinds);
            c.Fields.clear();
            c.Fields.reserve(keys.size());
            for (size_t i = 0; i < keys.size(); ++i) {
                LuaFieldPair p;
                p.K = keys[i];
                // The keys decide the count; a shorter array leaves the member at its initial
                // value. With 3 keys and 2 numbers the third pair keeps the V2 it was created
                // with.
                if (i < values.size()) p.V = values[i];
                if (i < texts.size()) p.V1 = texts[i];
                if (i < numbers.size()) p.V2 = numbers[i];
                if (i < kinds.size()) p.T = static_cast<LuaFieldType>(kinds[i]);
                c.Fields.push_back(std::move(p));
            }
        },
        [](const LuaBehaviour& c, engine::FieldWriter& f) {
            f.Write("AutoInject", c.AutoInject);
            f.Write("FieldNameToLowercase", c.FieldNameToLowercase);
            f.Write("InjectAllLuaBehaviours", c.InjectAllLuaBehaviours);
            if (c.Fields.empty()) return;
            std::vector<std::string> keys, texts;
            std::vector<engine::Ref<engine::Object>> values;
            std::vector<float> numbers;
            std::vector<int32_t> kinds;
            for (const LuaFieldPair& p : c.Fields) {
                // One push per array and entry keeps the five arrays equally long, so an index
                // means the same pair in each.
                keys.push_back(p.K);
                values.push_back(p.V);
                texts.push_back(p.V1);
                numbers.push_back(p.V2);
                kinds.push_back(int32_t(p.T));
            }
            f.Write("FieldsK", keys);
            f.Write("FieldsV", values);
            f.Write("FieldsV1", texts);
            f.Write("FieldsV2", numbers);
            f.Write("FieldsT", kinds);
        });
}

}  // namespace Tovrel
