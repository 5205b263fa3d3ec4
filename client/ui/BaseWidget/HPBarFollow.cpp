/*
 * Each update projects the followed object's position to the screen and from there into interface
 * space, and drives the timer that Delete relies on.
 */
#include "client/ui/BaseWidget/HPBarFollow.h"

#include "client/ui/PanelManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Camera.h"

void RegisterHPBarFollow() {
    if (engine::ComponentRegistry::Instance().Find("HPBarFollow")) return;
    engine::RegisterComponentFields<HPBarFollow>("HPBarFollow", [](auto& field, auto& c) {
        field("FollowGameObject", c.FollowGameObject);
        field("offsetY", c.offsetY);
    });
}

void HPBarFollow::Delete() {
    engine::Ref<engine::GameObject> go(gameObject());
    // The wait counts only in Update, so it stands still while the component is not updated.
    m_kTimeMgr.Wait(1.1f, [go] {
        if (go) engine::Object::Destroy(go.Get());
    });
}

void HPBarFollow::Update() {
    // Comes before the early return, so a pending removal still counts down once the target is
    // gone.
    m_kTimeMgr.OnUpdate(engine::Time::deltaTime());
    engine::GameObject* target = FollowGameObject.Get();
    engine::Camera* main = engine::Camera::main();
    if (!target || !main) return;
    engine::Vector3 pos = main->WorldToScreenPoint(target->transform()->position());
    if (engine::Camera* ui = Tovrel::PanelManager::UICamera()) pos = ui->ScreenToWorldPoint(pos);
    engine::Transform* t = transform();
    t->SetPosition(pos);
    // Drops the depth that came through the projection.
    engine::Vector3 local = t->localPosition();
    local.z = 0;
    t->SetLocalPosition(local);
}
