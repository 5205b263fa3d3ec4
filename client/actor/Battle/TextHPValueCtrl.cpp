/*
 * Shows floating battle texts and numbers over a target, using one object pool per text kind.
 * SetPoolItemData registers the pools first; each Display method then finds its pool by name, lets
 * _GetTxtCtrl spawn and place an item, and fills in the content. Items shown with useOffset also
 * join a per-target stack, where a new item pushes the older ones along. When an item's release
 * callback fires, OnItemReleased takes it off the stack, stops its animation and returns it to the
 * pool. OnDestroy clears the pools and animations.
 */
#include "client/actor/Battle/TextHPValueCtrl.h"

#include <algorithm>
#include <stdexcept>

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/startup/language/LanguageService.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace KrelGame::Battle {

using KrelGame::Resource::PoolModule;
using KrelGame::Resource::ResourceModule;

// Looked up on first use and again whenever the held reference is empty, so a module that went
// away is requested anew.
PoolModule* TextHPValueCtrl::PoolMgr() {
    if (!_pm) _pm = ResourceModule::EnsurePoolModule();
    return _pm.Get();
}

void TextHPValueCtrl::SetPoolItemData() {
    kTextDamagePool = AddPool(kTextDamage, m_kTextDamage.Get());
    kTextRecoverPool = AddPool(kTextRecover, m_kTextRecover.Get());
    kTextCriticalPool = AddPool(kTextCritical, m_kTextCritical.Get());
    kTextSkill2Pool = AddPool(kTextSkill2, m_kTextSkill2.Get());
    kImgDefensePool = AddPool(kImgDefense, m_kImgDefense.Get());
    kTextSkillDescribePool = AddPool(kTextSkillDescribe, m_kTextSkillDescribe.Get());
    kTextBuffBenefitPool = AddPool(kTextBuffBenefit, m_kTextBuffBenefit.Get());
    kTextBuffHarmfulPool = AddPool(kTextBuffHarmful, m_kTextBuffHarmful.Get());
}

// The name enters _poolDict only when a pool was really made. A failed creation therefore shows up
// later in PoolByName as a missing pool.
TextHPValueCtrl::GameObjectPool* TextHPValueCtrl::AddPool(const std::string& poolName, engine::GameObject* prefab) {
    PoolModule* pm = PoolMgr();
    if (!pm) return nullptr;
    GameObjectPool* pool = pm->CreatePool(poolName, prefab, 1, false, gameObject(), 10);
    if (pool) _poolDict[poolName] = pool;
    return pool;
}

TextHPValueCtrl::GameObjectPool* TextHPValueCtrl::PoolByName(const std::string& poolName, bool required) {
    // The pool module owns the pools: ask it, in case one was cleared behind our back.
    GameObjectPool* pool = nullptr;
    // _poolDict only tells whether this controller registered the name; the pointer stored there
    // is not used, since it may be stale.
    if (_poolDict.count(poolName)) {
        if (PoolModule* pm = PoolMgr()) pool = pm->GetPoolByName(poolName);
    }
    // Callers that pass their own pool name get an exception for a wrong one. The fixed kinds pass
    // false, so a missing pool is logged and the text is skipped.
    if (!pool && required) throw std::invalid_argument("[TextHPValueCtrl]no pool named " + poolName);
    if (!pool) engine::Log::Error("[TextHPValueCtrl]no pool named " + poolName);
    return pool;
}

// Spawns and places one item, returning null when the pool, target, instance or controller is
// missing. useOffset shifts the item sideways and puts it on the target's stack; changeParent
// attaches it to the target, otherwise it stays where the pool parented it.
BattleTextPoolCtrl* TextHPValueCtrl::_GetTxtCtrl(engine::GameObject* parent, GameObjectPool* pool, bool useOffset,
                                                  bool changeParent) {
    if (!pool) return nullptr;
    if (!parent) {
        engine::Log::Error("[TextHPValueCtrl]no target for " + pool->Name());
        return nullptr;
    }
    engine::Transform* target = parent->transform();
    // The offset is added to the target's position without being rotated by it. With
    // m_damageOffset.x at 1 and number_offset_x at 0.5, a stacked item starts 1.5 along x and an
    // unstacked one 1.
    const engine::Vector3 offset(m_damageOffset.x + (useOffset ? number_offset_x : 0.0f), m_damageOffset.y,
                                 m_damageOffset.z);
    const engine::Vector3 at = target->position() + offset;
    engine::GameObject* item = pool->Spawn(at, target->rotation());
    if (!item) return nullptr;
    // A fresh instance is parented under the pool after it was placed; a rectangle re-placed there loses that.
    item->transform()->SetPositionAndRotation(at, target->rotation());
    if (changeParent) item->transform()->SetParent(target, true);
    // Set after the optional reparenting, so the local scale is one under whichever parent the
    // item ends up with.
    item->transform()->SetLocalScale(engine::Vector3::one);
    auto* ctrl = item->GetComponent<BattleTextPoolCtrl>();
    if (!ctrl) {
        engine::Log::Error("[TextHPValueCtrl]no BattleTextPoolCtrl on " + item->name());
        // Without a controller there would be no release callback to bring the item back, so it is
        // returned at once.
        pool->UnSpawn(item);
        return nullptr;
    }
    if (useOffset) ctrl->DelayReleaseTime = txt_delayreleasetime;
    const int32_t targetId = parent->GetInstanceID();
    engine::Ref<TextHPValueCtrl> self(this);
    // The callback holds a reference that can go empty, so a release after this controller is
    // destroyed does nothing. It keeps the target's id, not its pointer, because the target may be
    // gone by then.
    ctrl->SetReleaseFunc([self, targetId, poolName = pool->Name()](engine::GameObject* go) {
        if (TextHPValueCtrl* owner = self.Get()) owner->OnItemReleased(targetId, go, poolName);
    });
    ctrl->Initialize(false);
    if (!useOffset) return ctrl;

    // The stack runs from oldest to newest, with the item just spawned at the back.
    auto& stack = _goDic[targetId];
    // Items destroyed with their target leave no hole in the layout.
    std::erase_if(stack, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    stack.emplace_back(item);
    PlayTextAni(item, true);
    // Walks from the newest item back, because each older position is computed from its newer
    // neighbour, which must already be placed. The stack holds at least the new item, so size() -
    // 1 cannot wrap, and a single item skips the loop.
    for (size_t a = stack.size() - 1; a >= 1; --a) {
        engine::GameObject* newer = stack[a].Get();
        engine::GameObject* older = stack[a - 1].Get();
        auto* newerRect = newer ? dynamic_cast<engine::RectTransform*>(newer->transform()) : nullptr;
        auto* olderRect = older ? dynamic_cast<engine::RectTransform*>(older->transform()) : nullptr;
        if (newerRect && olderRect) {
            const engine::Vector2 at = newerRect->anchoredPosition();
            // Half of both heights plus the gap separates the two anchors. With heights of 40,
            // txt_space 5 and the newer item at y 0, the older one goes to y 45 and the next to y
            // 90, each also shifted by oblique_offset_x.
            olderRect->SetAnchoredPosition(
                {at.x + oblique_offset_x, at.y + (olderRect->size().y + newerRect->size().y) / 2 + txt_space});
        }
        if (older) PlayTextAni(older, false);
    }
    return ctrl;
}

// Keeps one animation object per item instance, so a pooled item that is spawned again reuses its
// own. Times are set on each play, which lets changed settings take effect. The newest item runs
// only the alpha animation, while pushed ones also run the position animation.
void TextHPValueCtrl::PlayTextAni(engine::GameObject* go, bool isLast) {
    const int32_t id = go->GetInstanceID();
    auto& ani = _aniDic[id];
    if (!ani) ani = std::make_shared<BattleTextAnimation>(go);
    ani->SetAniTime(uppos_time, downpos_time, alpha_time, alpha_delaytime);
    if (!isLast) ani->PlayUpPosAni();
    ani->PlayAlphaAni();
}

// Also works when the item is on no stack, as with unstacked texts or after ResetDamageOffset: the
// animation is still stopped and the item still goes back to its pool.
void TextHPValueCtrl::OnItemReleased(int32_t targetId, engine::GameObject* item, const std::string& poolName) {
    if (!item) return;
    if (auto it = _goDic.find(targetId); it != _goDic.end()) {
        auto& stack = it->second;
        auto at = std::find_if(stack.begin(), stack.end(),
                               [item](const engine::Ref<engine::GameObject>& r) { return r.Get() == item; });
        if (at != stack.end()) stack.erase(at);
    }
    if (auto it = _aniDic.find(item->GetInstanceID()); it != _aniDic.end()) {
        // The local copy keeps the animation alive through StopAllAni even if its map entry
        // disappears meanwhile. The entry itself is left in place for the item's next use.
        std::shared_ptr<BattleTextAnimation> ani = it->second;
        ani->StopAllAni();
    }
    // Reads _pm directly instead of calling PoolMgr, so a late release does not request a pool
    // module again.
    if (PoolModule* pm = _pm.Get())
        if (GameObjectPool* pool = pm->GetPoolByName(poolName)) pool->UnSpawn(item);
}

BattleTextPoolCtrl* TextHPValueCtrl::DisplayText(const std::string& poolName, const std::string& txt,
                                                 engine::GameObject* parent, bool useOffset, bool changeParent) {
    BattleTextPoolCtrl* ctrl = _GetTxtCtrl(parent, PoolByName(poolName, true), useOffset, changeParent);
    if (ctrl) ctrl->SetValue(txt);
    return ctrl;
}

BattleTextPoolCtrl* TextHPValueCtrl::DisplaySprite(const std::string& poolName, const std::string& spriteName,
                                                   engine::GameObject* parent, bool useOffset, bool changeParent,
                                                   const std::string& text) {
    BattleTextPoolCtrl* ctrl = _GetTxtCtrl(parent, PoolByName(poolName, true), useOffset, changeParent);
    if (!ctrl) return nullptr;
    // The controller may be gone once SetSprite returns, so it is checked through a reference
    // before the text is set, and the caller gets null instead of a dangling pointer.
    engine::Ref<BattleTextPoolCtrl> ref(ctrl);
    ctrl->SetSprite(spriteName);
    if (ref) ctrl->SetValue(text);
    return ref.Get();
}

void TextHPValueCtrl::DisplayTextDamage(int64_t damage, engine::GameObject* parent) {
    if (auto* ctrl = _GetTxtCtrl(parent, PoolByName(kTextDamage, false), true, false)) ctrl->SetImageNum(damage);
}

void TextHPValueCtrl::DisplayTextDamageWithIcon(int64_t damage, engine::GameObject* parent,
                                                const std::string& icon_sprite_name,
                                                const std::shared_ptr<ImageNums>& nums) {
    auto* ctrl = _GetTxtCtrl(parent, PoolByName(kTextDamage, false), true, false);
    if (!ctrl) return;
    // The image set is switched before the number is assigned, so the icon and number call below
    // already works with it.
    if (UIImageText* img = ctrl->ImgText.Get()) img->UseImageNums(nums);
    ctrl->SetImageNumIcon(damage, icon_sprite_name);
}

void TextHPValueCtrl::DisplayTextRecover(int64_t recover, engine::GameObject* parent) {
    if (auto* ctrl = _GetTxtCtrl(parent, PoolByName(kTextRecover, false), true, false)) ctrl->SetImageNum(recover);
}

void TextHPValueCtrl::DisplayTexCritical(int64_t critical, engine::GameObject* parent) {
    if (auto* ctrl = _GetTxtCtrl(parent, PoolByName(kTextCritical, false), true, false)) ctrl->SetImageNum(critical);
}

void TextHPValueCtrl::DisplayImgDefense(const std::string& spriteName, engine::GameObject* parent) {
    if (auto* ctrl = _GetTxtCtrl(parent, PoolByName(kImgDefense, false), false, false)) ctrl->SetSprite(spriteName);
}

void TextHPValueCtrl::DisplayTexSkillDescribe(const std::string& strSkillDescribe, engine::GameObject* parent) {
    if (auto* ctrl = _GetTxtCtrl(parent, PoolByName(kTextSkillDescribe, false), false, false))
        ctrl->SetValue(strSkillDescribe);
}

// The one fixed kind that is both stacked and attached to its target.
void TextHPValueCtrl::DisplayTexSkill2(const std::string& skillName, engine::GameObject* parent) {
    if (auto* ctrl = _GetTxtCtrl(parent, PoolByName(kTextSkill2, false), true, true)) ctrl->SetValue(skillName);
}

// The argument is a language key, looked up here before display, whereas DisplayTexSkillDescribe
// shows its string as given.
void TextHPValueCtrl::DisplayTexBuffBenefit(const std::string& strBuffBenefit, engine::GameObject* parent) {
    auto* ctrl = _GetTxtCtrl(parent, PoolByName(kTextBuffBenefit, false), false, false);
    if (ctrl) ctrl->SetValue(LanguageService::Instance().GetLanguageText(strBuffBenefit));
}

void TextHPValueCtrl::DisplayTexBuffHarmful(const std::string& strBuffHarmful, engine::GameObject* parent) {
    auto* ctrl = _GetTxtCtrl(parent, PoolByName(kTextBuffHarmful, false), false, false);
    if (ctrl) ctrl->SetValue(LanguageService::Instance().GetLanguageText(strBuffHarmful));
}

// Forgets the stacks without releasing anything. Items still on screen return through their own
// callbacks, but later texts no longer push them.
void TextHPValueCtrl::ResetDamageOffset() {
    _goDic.clear();
    _beginPosDict.clear();
}

void TextHPValueCtrl::OnDestroy() {
    // The names are copied first, so that the map and the cached pool pointers can be emptied
    // before the pools behind them are cleared.
    std::vector<std::string> names;
    for (const auto& [name, pool] : _poolDict) names.push_back(name);
    _poolDict.clear();
    kTextDamagePool = kTextRecoverPool = kTextCriticalPool = kImgDefensePool = nullptr;
    kTextSkillDescribePool = kTextSkill2Pool = kTextBuffBenefitPool = kTextBuffHarmfulPool = nullptr;
    if (PoolModule* pm = _pm.Get())
        for (const auto& name : names) pm->Clear(false, name);
    // Moved into a local map before stopping, so anything that touches _aniDic during StopAllAni
    // cannot disturb this loop.
    auto anis = std::move(_aniDic);
    _aniDic.clear();
    for (auto& [id, ani] : anis) ani->StopAllAni();
}

// Returns the target's live items from oldest to newest, leaving out destroyed ones. A null or
// unknown target gives an empty list.
std::vector<engine::GameObject*> TextHPValueCtrl::StackOf(const engine::GameObject* target) const {
    std::vector<engine::GameObject*> out;
    if (!target) return out;
    auto it = _goDic.find(target->GetInstanceID());
    if (it == _goDic.end()) return out;
    for (const auto& r : it->second)
        if (r) out.push_back(r.Get());
    return out;
}

// Can return an animation for an item already back in its pool, since a release stops the
// animation but keeps its entry.
std::shared_ptr<BattleTextAnimation> TextHPValueCtrl::AnimationOf(const engine::GameObject* item) const {
    if (!item) return nullptr;
    auto it = _aniDic.find(item->GetInstanceID());
    return it == _aniDic.end() ? nullptr : it->second;
}

}  // namespace KrelGame::Battle
