/*
 * Tells the engine's component registry, under a string name for each type, which fields of the
 * battle HUD components it handles. One call covers six component types, and later calls return at
 * once.
 */
#include "client/actor/Battle/BattleHudComponents.h"

#include "client/actor/Battle/BattleCountDown.h"
#include "client/actor/Battle/BattleTextPoolCtrl.h"
#include "client/actor/Battle/HpBarFollow3DGameObject.h"
#include "client/actor/Battle/LookAtCamera.h"
#include "client/actor/Battle/TextHPValueCtrl.h"
#include "client/actor/Battle/UIImageText.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterBattleHudComponents() {
    using namespace KrelGame::Battle;
    // The flag is set before the first registration, so even a nested call would find it set and
    // leave. It is a plain bool, which gives no protection if two threads make the first call
    // together.
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterComponentFields<TextHPValueCtrl>("TextHPValueCtrl", [](auto& field, auto& c) {
        field("m_kTextDamage", c.m_kTextDamage);
        field("m_kTextRecover", c.m_kTextRecover);
        field("m_kTextCritical", c.m_kTextCritical);
        field("m_kImgDefense", c.m_kImgDefense);
        field("m_kTextSkillDescribe", c.m_kTextSkillDescribe);
        field("m_kTextSkill2", c.m_kTextSkill2);
        field("m_kTextBuffBenefit", c.m_kTextBuffBenefit);
        field("m_kTextBuffHarmful", c.m_kTextBuffHarmful);
        field("Prefabs", c.Prefabs);
        field("txt_space", c.txt_space);
        field("txt_delayreleasetime", c.txt_delayreleasetime);
        field("uppos_time", c.uppos_time);
        field("downpos_time", c.downpos_time);
        field("alpha_time", c.alpha_time);
        field("alpha_delaytime", c.alpha_delaytime);
        field("oblique_offset_x", c.oblique_offset_x);
        field("number_offset_x", c.number_offset_x);
        field("m_damageOffset", c.m_damageOffset);
    });
    engine::RegisterComponentFields<BattleTextPoolCtrl>("BattleTextPoolCtrl", [](auto& field, auto& c) {
        field("textComponent", c.textComponent);
        field("ImgText", c.ImgText);
        field("restrain_animation", c.restrain_animation);
        field("DelayReleaseTime", c.DelayReleaseTime);
    });
    engine::RegisterComponentFields<UIImageText>("UIImageText", [](auto& field, auto& c) {
        field("RawImg", c.RawImg);
        field("ImgIcon", c.ImgIcon);
        field("numSpriteNames", c.numSpriteNames);
        field("_spacing", c._spacing);
    });
    // Just the two inputs are listed, since LateUpdate works out the other four members again from
    // the camera and the parent.
    engine::RegisterComponentFields<HpBarFollow3DGameObject>("HpBarFollow3DGameObject", [](auto& field, auto& c) {
        field("ExtraScale", c.ExtraScale);
        field("offset", c.offset);
    });
    // No fields to list: Awake, OnEnable and Update fill its private references at run time.
    engine::RegisterComponentFields<LookAtCamera>("LookAtCamera", [](auto&, auto&) {});
    // The label reference is left out because Awake fetches it from the component's own object.
    engine::RegisterComponentFields<BattleCountDown>("BattleCountDown", [](auto& field, auto& c) {
        field("m_currentTime", c.m_currentTime);
        field("m_countNumber", c.m_countNumber);
    });
}
