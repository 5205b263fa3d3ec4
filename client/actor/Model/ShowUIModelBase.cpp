/*
 * Builds interface-side objects around the canvas that UIManager supplies. Look-ups and lights go
 * through UICanvasObj and give null while there is no canvas. Render-texture dolls take their
 * parent from the caller instead and are handed back as an instance id, not a pointer.
 */
#include "client/actor/Model/ShowUIModelBase.h"

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Model/DollControl.h"
#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"

engine::GameObject* ShowUIModelBase::UICanvasObj() { return UIManager::UICanvasObj(); }

engine::Light* ShowUIModelBase::CreateLight(int32_t side, int32_t, bool renderTexture) {
    engine::GameObject* canvas = UICanvasObj();
    if (!canvas) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("UILight_" + std::to_string(side));
    go->transform()->SetParent(canvas->transform(), false);
    go->transform()->SetLocalEulerAngles({35.432f, -97.789f, 162.126f});
    auto* light = go->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Directional);
    light->SetIntensity(1);
    light->SetBounceIntensity(0);
    // The render-texture layer wins over the side: side 2 lights UI2 when drawn directly, but UIRT
    // once renderTexture is set.
    const char* layer = renderTexture ? "UIRT" : (side == 1 ? "UI" : "UI2");
    light->SetCullingMask(engine::LayerMask::GetMask(layer));
    return light;
}

engine::Transform* ShowUIModelBase::GetUICanvasSubTrans(const std::string& path) {
    engine::GameObject* canvas = UICanvasObj();
    return canvas ? canvas->transform()->Find(path) : nullptr;
}

int32_t ShowUIModelBase::CreateUIModelRTBase(int32_t side, const std::string& name, int32_t scale,
                                             engine::Vector3 pos, engine::Vector3 rot, engine::Transform* root,
                                             int32_t width, int32_t height, engine::RawImage* image, bool needMask,
                                             CompleteCallback callback) {
    // With m_RT_side at 100, side 1 of a model named hero gives hero_101_uidoll_rt.
    const std::string node = name + "_" + std::to_string(side + m_RT_side) + "_uidoll_rt";
    DollControl::Callback done;
    // An empty callback leaves done empty too; wrapping it would make a function that throws when
    // called.
    if (callback)
        done = [callback](DollControl* d) { callback(d->gameObject(), d->ModelObj()); };
    DollControl* doll = DollControl::CreateDollAsync(name, scale, node, root, DollTypeEnum::UIShowRt, false, false,
                                                     false, pos, rot, std::move(done), true, width, height);
    // The scale is a percentage: 150 gives a factor of 1.5 on each axis.
    const float s = float(scale) / 100.0f;
    doll->transform()->SetLocalEulerAngles(rot);
    doll->transform()->SetLocalScale({s, s, s});
    if (image) doll->SetImageRT(image, needMask);
    return doll->GetInstanceID();
}
