/*
 * Clears the view of the battle actors by changing the renderers that the rays hit. LateUpdate
 * gathers the colliders below the actor root, turns them into ray starts, casts toward this object
 * and marks the hits. Restore then goes through the previous frame's list and undoes only what was
 * not marked again, so marking has to come first.
 */
#include "client/scene/Effects/HideOcclusionCtrl.h"

#include <algorithm>

#include "client/actor/Battle/QuorlBattleEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Renderers.h"

namespace {
engine::Matrix4x4 Rows(const float (&v)[4][4], float scale) {
    engine::Matrix4x4 m;
    for (int r = 0; r < 4; ++r) m.SetRow(r, engine::Vector4(v[r][0], v[r][1], v[r][2], v[r][3]) * scale);
    return m;
}
constexpr float kDither[4][4] = {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};
}  // namespace

// Dividing by 17 keeps the thresholds strictly between 0 and 1, from 1/17 to 16/17. With an alpha
// of 0.5, eight of the sixteen lie below it (8/17 is 0.47, 9/17 is 0.53).
const engine::Matrix4x4 HideOcclusionCtrl::_StippleMatrix = Rows(kDither, 1.0f / 17.0f);
const engine::Matrix4x4 HideOcclusionCtrl::_StippleRowAccess = engine::Matrix4x4::identity;

void HideOcclusionCtrl::OnEnable() {
    actorRoot = KrelGame::QuorlBattleEngine::GetActorRoot();
    engine::ShaderGlobals::SetGlobalMatrix("_StippleMatrix", _StippleMatrix);
    engine::ShaderGlobals::SetGlobalMatrix("_StippleRowAccess", _StippleRowAccess);
    // This class sends the value only here, so a changed DitherAlpha reaches the shader at the
    // next enable.
    engine::ShaderGlobals::SetGlobalFloat("_StippleAlpha", DitherAlpha);
}

void HideOcclusionCtrl::OnDisable() {
    // With both lists empty, Restore finds nothing marked and puts back the whole last frame.
    hidden_.clear();
    stippled_.clear();
    Restore();
    lastHitRenderers.clear();
}

void HideOcclusionCtrl::Restore() {
    for (const engine::Ref<engine::Renderer>& ref : lastHitRenderers) {
        engine::Renderer* r = ref.Get();
        if (!r) continue;
        // binary_search needs both lists sorted. A renderer listed several times is reset several
        // times, with the same result.
        if (!std::binary_search(hidden_.begin(), hidden_.end(), r)) r->SetEnabled(true);
        if (!std::binary_search(stippled_.begin(), stippled_.end(), r)) r->material()->DisableKeyword(kStippleKeyword);
    }
}

void HideOcclusionCtrl::CollectColliders(engine::Transform* t) {
    engine::GameObject* go = t->gameObject();
    // An inactive object cuts off its whole subtree; LateUpdate has already checked the root's own
    // parents.
    if (!go || !go->activeSelf()) return;
    go->ForEachComponent([this](engine::Component* c) {
        if (auto* col = dynamic_cast<engine::Collider*>(c); col && col->enabled()) colliders_.push_back(col);
    });
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::Transform* child = t->GetChild(i)) CollectColliders(child);
}

void HideOcclusionCtrl::AddCorners(const engine::Collider& c) {
    const engine::Bounds b = c.bounds();
    const engine::Vector3 m = b.center, e = b.extents;
    // Thirteen starts per collider: the centre, eight corners and four edge points at mid height.
    // A centre of (0, 1, 0) with extents (0.5, 1, 0.5) gives corners at heights 0 and 2 and the
    // last four at height 1.
    corners.push_back(m);
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) corners.push_back({m.x + x * e.x, m.y + y * e.y, m.z + z * e.z});
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) corners.push_back({m.x + x * e.x, m.y, m.z + z * e.z});
}

void HideOcclusionCtrl::LateUpdate() {
    hidden_.clear();
    stippled_.clear();
    current_.clear();
    corners.clear();
    engine::GameObject* root = actorRoot.Get();
    if (!root || !root->activeInHierarchy()) {
        // Without actors nothing is in the way any more.
        Restore();
        lastHitRenderers.clear();
        return;
    }
    colliders_.clear();
    CollectColliders(root->transform());
    for (const engine::Collider* c : colliders_) AddCorners(*c);

    const engine::Vector3 target = transform()->position();
    for (size_t i = 0; i < corners.size(); ++i) {
        tempVec = target - corners[i];
        const float distance = tempVec.magnitude();
        // A start on this object casts no ray at all (no direction to cast in).
        if (distance <= 0.00001f) continue;
        engine::Physics::RaycastAll(corners[i], tempVec / distance, kRayLength, hits);
        for (const engine::RaycastHit& hit : hits) {
            engine::GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
            engine::Renderer* r = go ? go->GetComponent<engine::Renderer>() : nullptr;
            if (!r) continue;
            if (go->CompareTag(kHideTag)) {
                // Only the renderer goes off; the collider stays, so the next frame's rays can
                // find it again and keep it hidden.
                r->SetEnabled(false);
                hidden_.push_back(r);
            } else {
                r->material()->EnableKeyword(kStippleKeyword);
                stippled_.push_back(r);
            }
            current_.emplace_back(r);
        }
    }
    std::sort(hidden_.begin(), hidden_.end());
    std::sort(stippled_.begin(), stippled_.end());
    Restore();
    lastHitRenderers.swap(current_);
    current_.clear();
}
