/*
 * Declares a controller that shows battle values as pooled items. DisplayText and DisplaySprite
 * take the pool name from the caller, while the other Display calls each stand for one kind of
 * value. Its private state falls into two groups: pools found by name, and running items and
 * animations found by 32-bit ids. OnItemReleased receives a target id, the item and the pool name,
 * which together are enough to find both groups again when an item ends.
 */
#pragma once
// Battle numbers and texts over the creatures: eight pools of item templates,
// items spawned over a target, number items of one target stacked so that
// older ones move up and aside, each going back to its pool after its delay.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/actor/Battle/BattleTextAnimation.h"
#include "client/actor/Battle/BattleTextPoolCtrl.h"
#include "client/actor/Battle/ImageNums.h"
#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace KrelGame::Battle {

class TextHPValueCtrl : public engine::Behaviour {
public:
    using GameObjectPool = KrelGame::Resource::GameObjectPool;

    // These eight names correspond to the eight template and pool pairs below, though not in the
    // same order. Pools are looked up by string, so a spelling changed here must also change
    // wherever the name is written out.
    static constexpr const char* kTextDamage = "Text_Damage";
    static constexpr const char* kTextRecover = "Text_Recover";
    static constexpr const char* kTextCritical = "Text_Critical";
    static constexpr const char* kTextSkill2 = "Text_Skill2";
    static constexpr const char* kImgDefense = "Img_Defense";
    static constexpr const char* kTextSkillDescribe = "Text_SkillDescribe";
    static constexpr const char* kTextBuffBenefit = "Text_BuffBenefit";
    static constexpr const char* kTextBuffHarmful = "Text_BuffHarmful";

    engine::Ref<engine::GameObject> m_kTextDamage;
    // The pool pointers are raw and start null: they own nothing and cannot tell whether a pool
    // still exists, unlike the Ref that holds the template beside each of them.
    GameObjectPool* kTextDamagePool = nullptr;
    engine::Ref<engine::GameObject> m_kTextRecover;
    GameObjectPool* kTextRecoverPool = nullptr;
    engine::Ref<engine::GameObject> m_kTextCritical;
    GameObjectPool* kTextCriticalPool = nullptr;
    engine::Ref<engine::GameObject> m_kImgDefense;
    GameObjectPool* kImgDefensePool = nullptr;
    engine::Ref<engine::GameObject> m_kTextSkillDescribe;
    GameObjectPool* kTextSkillDescribePool = nullptr;
    engine::Ref<engine::GameObject> m_kTextSkill2;
    GameObjectPool* kTextSkill2Pool = nullptr;
    engine::Ref<engine::GameObject> m_kTextBuffBenefit;
    GameObjectPool* kTextBuffBenefitPool = nullptr;
    engine::Ref<engine::GameObject> m_kTextBuffHarmful;
    GameObjectPool* kTextBuffHarmfulPool = nullptr;
    std::vector<engine::Ref<engine::GameObject>> Prefabs;
    float txt_space = 5;
    float txt_delayreleasetime = 1;
    float uppos_time = 0.15f;
    float downpos_time = 0.15f;
    float alpha_time = 0.25f;
    // With the defaults, alpha_delaytime plus alpha_time is 0.45 + 0.25 = 0.70, below the
    // txt_delayreleasetime of 1. Keep that gap when tuning, or an item may be released before its
    // alpha change has run out.
    float alpha_delaytime = 0.45f;
    float oblique_offset_x = 0;
    float number_offset_x = 0;
    engine::Vector3 m_damageOffset{0, 0, 0};

    void SetPoolItemData();
    GameObjectPool* AddPool(const std::string& poolName, engine::GameObject* prefab);

    // An unknown pool name throws (a script call fails with it).
    BattleTextPoolCtrl* DisplayText(const std::string& poolName, const std::string& txt, engine::GameObject* parent,
                                    bool useOffset, bool changeParent);
    BattleTextPoolCtrl* DisplaySprite(const std::string& poolName, const std::string& spriteName,
                                      engine::GameObject* parent, bool useOffset, bool changeParent,
                                      const std::string& text);

    // Amounts are 64-bit, so a hit above 2147483647 keeps its value on the way in.
    void DisplayTextDamage(int64_t damage, engine::GameObject* parent);
    void DisplayTextDamageWithIcon(int64_t damage, engine::GameObject* parent, const std::string& icon_sprite_name,
                                   const std::shared_ptr<ImageNums>& nums);
    void DisplayTextRecover(int64_t recover, engine::GameObject* parent);
    void DisplayTexCritical(int64_t critical, engine::GameObject* parent);
    void DisplayImgDefense(const std::string& spriteName, engine::GameObject* parent);
    void DisplayTexSkillDescribe(const std::string& strSkillDescribe, engine::GameObject* parent);
    void DisplayTexSkill2(const std::string& skillName, engine::GameObject* parent);
    void DisplayTexBuffBenefit(const std::string& strBuffBenefit, engine::GameObject* parent);
    void DisplayTexBuffHarmful(const std::string& strBuffHarmful, engine::GameObject* parent);

    void ResetDamageOffset();
    void OnDestroy() override;

    // The live stacked items over a target, oldest first (empty when none).
    std::vector<engine::GameObject*> StackOf(const engine::GameObject* target) const;
    // Counts map entries, which means targets and not items: two targets with three stacked items
    // each give 2.
    size_t StackCount() const { return _goDic.size(); }
    // The result is a shared pointer, so a caller that keeps it also keeps the animation object
    // alive.
    std::shared_ptr<BattleTextAnimation> AnimationOf(const engine::GameObject* item) const;
    size_t PoolDictCount() const { return _poolDict.size(); }

private:
    KrelGame::Resource::PoolModule* PoolMgr();
    GameObjectPool* PoolByName(const std::string& poolName, bool required);
    BattleTextPoolCtrl* _GetTxtCtrl(engine::GameObject* parent, GameObjectPool* pool, bool useOffset,
                                    bool changeParent);
    void PlayTextAni(engine::GameObject* go, bool isLast);
    // The target is named by id because a number stays usable as a map key even after the target
    // object has been destroyed.
    void OnItemReleased(int32_t targetId, engine::GameObject* item, const std::string& poolName);

    std::map<std::string, GameObjectPool*> _poolDict;
    engine::Ref<KrelGame::Resource::PoolModule> _pm;
    std::unordered_map<int32_t, int32_t> _beginPosDict;
    // The items are held by Ref, which can become empty when an object is destroyed elsewhere, so
    // check each one before use.
    std::unordered_map<int32_t, std::vector<engine::Ref<engine::GameObject>>> _goDic;
    std::unordered_map<int32_t, std::shared_ptr<BattleTextAnimation>> _aniDic;
};

}  // namespace KrelGame::Battle
