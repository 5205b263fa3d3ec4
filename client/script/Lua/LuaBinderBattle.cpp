/*
 * Binds the battle HUD texts, number images, HP bar and countdown, and then the dialogue classes,
 * all in the global module. BindBattleHud registers the components first and then hands one module
 * object to BindHudTexts and BindDialogue. Lua numbers arrive as doubles: displayed amounts pass
 * through Whole to become 64-bit integers, and dialogue event parameters pass through Parameter to
 * become 32-bit ones. Object references are unwrapped to pointers when read and wrapped again when
 * written.
 */
#include "client/script/Lua/LuaBinderBattle.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/actor/Battle/BattleCountDown.h"
#include "client/actor/Battle/BattleHudComponents.h"
#include "client/actor/Battle/BattleTextPoolCtrl.h"
#include "client/actor/Battle/HpBarFollow3DGameObject.h"
#include "client/actor/Battle/ImageNums.h"
#include "client/actor/Battle/TextHPValueCtrl.h"
#include "client/actor/Battle/UIImageText.h"
#include "client/actor/Dialogue/DialogueAction.h"
#include "client/actor/Dialogue/DialogueComponents.h"
#include "client/actor/Dialogue/DialogueInfo.h"
#include "client/actor/Dialogue/DialogueMgr.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"

namespace {

using namespace KrelGame::Battle;
using engine::GameObject;
using engine::lua::LuaFunction;
using engine::lua::LuaValue;
using KrelGame::Resource::PoolCtrl;

// A script number as a whole value; NaN gives 0 and the ends of the range stay at the ends.
int64_t Whole(double v) {
    // NaN has to go first: it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    // This limit is the largest double below 2^63. Anything from there up gives INT64_MAX, because
    // a double of 2^63 or more does not fit the cast.
    if (v >= 9.2233720368547748e18) return INT64_MAX;
    // Minus 2^63 is exactly INT64_MIN, so the lower end loses nothing by being cut here.
    if (v <= -9.2233720368547758e18) return INT64_MIN;
    // The cast drops the fraction towards zero: 12.9 gives 12 and -12.9 gives -12.
    return int64_t(v);
}

// An event parameter of any type: a number's whole value, 0 for anything else.
int32_t Parameter(const LuaValue& v) {
    // Nil, booleans, strings and objects all end here, so they act like the DialogueFireEvent form
    // that has no parameter.
    if (!v.IsNumber()) return 0;
    const double d = v.ToNumber();
    // One test catches all that the cast below cannot take, and the sign then picks the result:
    // 3e9 gives INT32_MAX, -3e9 gives INT32_MIN, and NaN, being neither above nor below 0, gives
    // 0. An ordinary 7.9 goes on to the cast and becomes 7.
    if (std::isnan(d) || d >= 2147483647.0 || d <= -2147483648.0) return d > 0 ? INT32_MAX : (d < 0 ? INT32_MIN : 0);
    return int32_t(d);
}

// Returns a new list with one pointer per reference, in the same order, so the positions match
// those in the component.
std::vector<GameObject*> Objects(const std::vector<engine::Ref<GameObject>>& refs) {
    std::vector<GameObject*> out;
    out.reserve(refs.size());
    for (const auto& r : refs) out.push_back(r.Get());
    return out;
}

// The member is a template argument, so each property gets its own accessor that captures nothing,
// and a member of another type does not compile.
template <engine::Ref<GameObject> TextHPValueCtrl::*M>
auto TemplateGet() {
    return [](TextHPValueCtrl* c) { return (c->*M).Get(); };
}
// The setter that pairs with TemplateGet; both must name the same member, or a script would read
// something other than what it wrote.
template <engine::Ref<GameObject> TextHPValueCtrl::*M>
auto TemplateSet() {
    return [](TextHPValueCtrl* c, GameObject* g) { c->*M = g; };
}

void BindHudTexts(engine::lua::LuaModule& g) {
    using C = TextHPValueCtrl;
    // The quoted names are what scripts look up at run time, so renaming one breaks callers
    // without any compile error. The amounts for damage, recovery and critical hits are taken as
    // doubles and cut by Whole, so 120.7 reaches the control as 120.
    g.Class<C, engine::Behaviour>("TextHPValueCtrl")
        .Property("m_kTextDamage", TemplateGet<&C::m_kTextDamage>(), TemplateSet<&C::m_kTextDamage>())
        .Property("m_kTextRecover", TemplateGet<&C::m_kTextRecover>(), TemplateSet<&C::m_kTextRecover>())
        .Property("m_kTextCritical", TemplateGet<&C::m_kTextCritical>(), TemplateSet<&C::m_kTextCritical>())
        .Property("m_kImgDefense", TemplateGet<&C::m_kImgDefense>(), TemplateSet<&C::m_kImgDefense>())
        .Property("m_kTextSkillDescribe", TemplateGet<&C::m_kTextSkillDescribe>(), TemplateSet<&C::m_kTextSkillDescribe>())
        .Property("m_kTextSkill2", TemplateGet<&C::m_kTextSkill2>(), TemplateSet<&C::m_kTextSkill2>())
        .Property("m_kTextBuffBenefit", TemplateGet<&C::m_kTextBuffBenefit>(), TemplateSet<&C::m_kTextBuffBenefit>())
        .Property("m_kTextBuffHarmful", TemplateGet<&C::m_kTextBuffHarmful>(), TemplateSet<&C::m_kTextBuffHarmful>())
        .Property("Prefabs", [](C* c) { return Objects(c->Prefabs); },
                  [](C* c, std::vector<GameObject*> list) {
                      // An assignment replaces the whole list. The getter returns a copy, so a
                      // script that adds a prefab to what it read must assign the list back.
                      c->Prefabs.clear();
                      for (GameObject* o : list) c->Prefabs.emplace_back(o);
                  })
        .Field("txt_space", &C::txt_space)
        .Field("txt_delayreleasetime", &C::txt_delayreleasetime)
        .Field("uppos_time", &C::uppos_time)
        .Field("downpos_time", &C::downpos_time)
        .Field("alpha_time", &C::alpha_time)
        .Field("alpha_delaytime", &C::alpha_delaytime)
        .Field("oblique_offset_x", &C::oblique_offset_x)
        .Field("number_offset_x", &C::number_offset_x)
        .Method("SetPoolItemData", [](C* c) { c->SetPoolItemData(); })
        .Method("AddPool", [](C* c, std::string name, GameObject* prefab) { return c->AddPool(name, prefab); })
        .Method("DisplayText", [](C* c, std::string pool, std::string txt, GameObject* parent, bool useOffset,
                                  bool changeParent) { return c->DisplayText(pool, txt, parent, useOffset, changeParent); })
        .Method("DisplaySprite", [](C* c, std::string pool, std::string sprite, GameObject* parent, bool useOffset,
                                    bool changeParent, std::optional<std::string> text) {
            // The text is optional for scripts; when it is nil, an empty string is passed on.
            return c->DisplaySprite(pool, sprite, parent, useOffset, changeParent, text.value_or(""));
        })
        .Method("DisplayTextDamage", [](C* c, double v, GameObject* parent) { c->DisplayTextDamage(Whole(v), parent); })
        .Method("DisplayTextDamageWithIcon",
                [](C* c, double v, GameObject* parent, std::string icon, std::shared_ptr<ImageNums> nums) {
                    // The number images arrive as a shared pointer, so the control can hold on to
                    // them after the script lets go.
                    c->DisplayTextDamageWithIcon(Whole(v), parent, icon, nums);
                })
        .Method("DisplayTextRecover", [](C* c, double v, GameObject* parent) { c->DisplayTextRecover(Whole(v), parent); })
        .Method("DisplayTexCritical", [](C* c, double v, GameObject* parent) { c->DisplayTexCritical(Whole(v), parent); })
        .Method("DisplayImgDefense", [](C* c, std::string s, GameObject* parent) { c->DisplayImgDefense(s, parent); })
        .Method("DisplayTexSkillDescribe", [](C* c, std::string s, GameObject* parent) { c->DisplayTexSkillDescribe(s, parent); })
        .Method("DisplayTexSkill2", [](C* c, std::string s, GameObject* parent) { c->DisplayTexSkill2(s, parent); })
        .Method("DisplayTexBuffBenefit", [](C* c, std::string s, GameObject* parent) { c->DisplayTexBuffBenefit(s, parent); })
        .Method("DisplayTexBuffHarmful", [](C* c, std::string s, GameObject* parent) { c->DisplayTexBuffHarmful(s, parent); })
        .Method("ResetDamageOffset", [](C* c) { c->ResetDamageOffset(); })
        .Method("OnDestroy", [](C* c) { c->OnDestroy(); });

    using P = BattleTextPoolCtrl;
    // The label, image text and animation are held in reference wrappers, hence properties that
    // unwrap and rewrap them, while the plain DelayReleaseTime is exposed directly as a field.
    g.Class<P, PoolCtrl>("BattleTextPoolCtrl")
        .Property("textComponent", [](P* p) { return p->textComponent.Get(); },
                  [](P* p, engine::Label* l) { p->textComponent = l; })
        .Property("ImgText", [](P* p) { return p->ImgText.Get(); }, [](P* p, UIImageText* t) { p->ImgText = t; })
        .Property("restrain_animation", [](P* p) { return p->restrain_animation.Get(); },
                  [](P* p, engine::Animation* a) { p->restrain_animation = a; })
        .Field("DelayReleaseTime", &P::DelayReleaseTime)
        .Method("SetValue", [](P* p, std::string text) { p->SetValue(text); })
        .Method("SetSprite", [](P* p, std::string name) { p->SetSprite(name); })
        .Method("SetImageNum", [](P* p, double v) { p->SetImageNum(Whole(v)); })
        .Method("SetImageNumIcon", [](P* p, double v, std::string icon) { p->SetImageNumIcon(Whole(v), icon); })
        .Method("SetTextSprites", [](P* p, std::shared_ptr<ImageNums> nums) { p->SetTextSprites(nums); })
        .Method("PauseAnimation", [](P* p, bool pause) { p->PauseAnimation(pause); });

    using T = UIImageText;
    // SetValue and SetValueIcon each take a string or a number. A string goes through untouched,
    // while a number is cut by Whole first: SetValueIcon(12.9, icon) ends up with the text "12".
    g.Class<T, engine::Behaviour>("UIImageText")
        .Property("RawImg", [](T* t) { return t->RawImg.Get(); }, [](T* t, engine::Image* i) { t->RawImg = i; })
        .Property("ImgIcon", [](T* t) { return t->ImgIcon.Get(); }, [](T* t, engine::Image* i) { t->ImgIcon = i; })
        .Method("SetValue", [](T* t, std::string v) { t->SetValue(v); })
        .Method("SetValue", [](T* t, double v) { t->SetValue(Whole(v)); })
        .Method("SetSprite", [](T* t, std::string name) { t->SetSprite(name); })
        .Method("SetValueIcon", [](T* t, std::string v, std::string icon) { t->SetValueIcon(v, icon); })
        .Method("SetValueIcon", [](T* t, double v, std::string icon) { t->SetValueIcon(std::to_string(Whole(v)), icon); })
        .Method("UseImageNums", [](T* t, std::shared_ptr<ImageNums> nums) { t->UseImageNums(nums); });

    // An object without an engine base class, passed around by shared pointer. Reading spriteNames
    // gives a copy, so a script changes a single entry with SetNumSprite, or assigns a full new
    // list.
    g.Class<ImageNums>("ImageNums")
        .Static("NewInst", [](std::optional<std::vector<std::string>> nums) {
            // NewInst may be called with nil, which creates the object from an empty list.
            return ImageNums::NewInst(nums.value_or(std::vector<std::string>{}));
        })
        .Property("spriteNames", [](ImageNums* n) { return n->spriteNames; },
                  [](ImageNums* n, std::vector<std::string> names) { n->spriteNames = std::move(names); })
        .Method("SetNumSprite", [](ImageNums* n, int32_t idx, std::string name) { n->SetNumSprite(idx, name); })
        .Method("Equals", [](ImageNums* n, std::shared_ptr<ImageNums> other) { return n->Equals(other.get()); })
        .Method("GetHashCode", [](ImageNums* n) { return n->GetHashCode(); });

    using H = HpBarFollow3DGameObject;
    g.Class<H, engine::Behaviour>("HpBarFollow3DGameObject")
        .Field("ExtraScale", &H::ExtraScale)
        .Method("SetTransformOffset", [](H* h, float x, float y, float z) { h->SetTransformOffset(x, y, z); });

    using B = BattleCountDown;
    // Writing the two fields sets just those members; it does not go through SetStartTime.
    g.Class<B, engine::Behaviour>("BattleCountDown")
        .Field("m_currentTime", &B::m_currentTime)
        .Field("m_countNumber", &B::m_countNumber)
        .Method("SetStartTime", [](B* b, int32_t start) { b->SetStartTime(start); });
}

// FireEvent on the manager takes its parameter as an integer straight away. DialogueAction below
// accepts any script value and converts it with Parameter.
void BindDialogue(engine::lua::LuaModule& g) {
    // The class and its GetInst come with the script helpers; this adds the rest.
    g.Class<DialogueMgr, engine::Behaviour>("DialogueMgr")
        .Property("StageId", [](DialogueMgr* m) { return m->StageId(); })
        .Method("Clear", [](DialogueMgr* m) { m->Clear(); })
        .Method("OnReset", [](DialogueMgr* m) { m->OnReset(); })
        .Method("ClearStage", [](DialogueMgr* m) { m->ClearStage(); })
        .Method("PlayStage", [](DialogueMgr* m, int32_t id) { m->PlayStage(id); })
        .Method("FireEvent", [](DialogueMgr* m, int32_t condition, int32_t parameter) { m->FireEvent(condition, parameter); })
        .Method("GetCurStepActionCount", [](DialogueMgr* m) { return m->GetCurStepActionCount(); });
    // The class is opened again because Nested moves to the scope inside it, so the enum is
    // reached as DialogueMgr.eEventType. Its numbers come from the C++ enumerators and follow them
    // when they change.
    g.Class<DialogueMgr, engine::Behaviour>("DialogueMgr")
        .Nested()
        .Enum<int>("eEventType", {{"ET_DESTROY", DialogueMgr::ET_DESTROY},
                                  {"ET_GO_NEXT_STEP", DialogueMgr::ET_GO_NEXT_STEP},
                                  {"ET_CLOSE_STAGE", DialogueMgr::ET_CLOSE_STAGE},
                                  {"ET_GO_NEXT_STAGE", DialogueMgr::ET_GO_NEXT_STAGE},
                                  {"ET_NUM", DialogueMgr::ET_NUM}});

    // A plain value holder with a constructor, so scripts can create one themselves.
    g.Class<DStepInfo>("DStepInfo")
        .Constructor<>()
        .Field("stage_id", &DStepInfo::stage_id)
        .Field("step_index", &DStepInfo::step_index)
        .Field("step_id", &DStepInfo::step_id);

    using A = DialogueAction;
    // The three DialogueFireEvent forms take one, two or three arguments. The shortest sends
    // parameter 0, which is also what a value that is not a number becomes in the others.
    g.Class<A, engine::Behaviour>("DialogueAction")
        .Property("DStageID", [](A* a) { return a->DStageID(); })
        .Property("DStepID", [](A* a) { return a->DStepID(); })
        .Property("DoNotOperating", [](A* a) { return a->DoNotOperating(); })
        .Method("GetStepInfo", [](A* a) { return a->GetStepInfo(); })
        .Method("DialogueFireEvent", [](A* a, int32_t type) { a->DialogueFireEvent(type, 0); })
        .Method("DialogueFireEvent", [](A* a, int32_t type, LuaValue parameter) { a->DialogueFireEvent(type, Parameter(parameter)); })
        .Method("DialogueFireEvent", [](A* a, float delay, int32_t type, LuaValue parameter) {
            // In this form the delay leads and the type moves to second place:
            // DialogueFireEvent(0.5, 2, 7.9) passes delay 0.5, type 2 and parameter 7.
            a->DialogueFireEvent(delay, type, Parameter(parameter));
        })
        .Method("DelayCallLuaFunction", [](A* a, float delay, LuaFunction fn) { a->DelayCallLuaFunction(delay, std::move(fn)); });
}

}  // namespace

void BindBattleHud(engine::lua::LuaState& state) {
    // Both register calls come before the bindings, so the component registration is done by the
    // time scripts can use what is bound below.
    RegisterBattleHudComponents();
    RegisterDialogueComponents();
    // Both functions take this module by reference and add to the same global scope, so their
    // class names must not clash.
    engine::lua::LuaModule g = state.Global();
    BindHudTexts(g);
    BindDialogue(g);
}
