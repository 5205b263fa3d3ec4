/*
 * Publishes the camera module and the camera mixers to Lua as global classes. BindCamera adds rows
 * in three groups: the module's placement, view and switch members, then the mixer base together
 * with its units, then the mixer derived from that base. Nearly all rows are small lambdas that
 * forward to the C++ object, so the behaviour stays in the bound classes. The exceptions are the
 * unit list and the animation curve, which cross to scripts as copies.
 */
#include "client/script/Lua/LuaBinderCamera.h"

#include "client/scene/Camera/CamblendMixer.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/MixUnit.h"
#include "client/scene/Camera/Mixer.h"
#include "client/script/GameModule/GameModule.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Camera.h"

#include <memory>
#include <vector>

// UICamera and RotOffset are given a getter alone, so scripts can read but not assign them. Enable
// and IsPostProcessOn are bound straight to the data members, so a script's write to either runs
// no setter.
void BindCamera(engine::lua::LuaState& state) {
    using engine::Quaternion;
    using engine::Vector3;
    using M = CameraModule;
    // The class and its Instance row are in the global piece; this adds the rest.
    state.Global()
        .Class<M, GameModule>("CameraModule")
        .Static("Generate", [] { return M::Generate(); })
        .Property("UICamera", [](M* m) { return m->UICamera(); })
        .Method("GetCamera", [](M* m) { return m->GetCamera(); })
        .Property("Pos", [](M* m) { return m->Pos(); }, [](M* m, Vector3 v) { m->SetPos(v); })
        .Property("Rot", [](M* m) { return m->Rot(); }, [](M* m, Quaternion q) { m->SetRot(q); })
        .Property("ParentPos", [](M* m) { return m->ParentPos(); }, [](M* m, Vector3 v) { m->SetParentPos(v); })
        .Property("ParentRot", [](M* m) { return m->ParentRot(); }, [](M* m, Quaternion q) { m->SetParentRot(q); })
        .Property("ParentScale", [](M* m) { return m->ParentScale(); }, [](M* m, Vector3 v) { m->SetParentScale(v); })
        .Property(
            "ParentPosOffset", [](M* m) { return m->ParentPosOffset(); }, [](M* m, Vector3 v) { m->SetParentPosOffset(v); })
        .Property("RotOffset", [](M* m) { return m->RotOffset(); })
        .Property("Fov", [](M* m) { return m->Fov(); }, [](M* m, float v) { m->SetFov(v); })
        .Property("FovOffset", [](M* m) { return m->FovOffset(); }, [](M* m, float v) { m->SetFovOffset(v); })
        .Field("Enable", &M::Enable)
        .Field("IsPostProcessOn", &M::IsPostProcessOn)
        .Method("SaveFov", [](M* m) { m->SaveFov(); })
        .Method("LoadFov", [](M* m) { return m->LoadFov(); })
        .Method("OnStart", [](M* m) { m->OnStart(); })
        .Method("OnLateUpdate", [](M* m) { m->OnLateUpdate(); })
        .Method("ActiveCamera", [](M* m, bool on) { m->ActiveCamera(on); })
        .Method("ShowBlackCamera", [](M* m, bool on) { m->ShowBlackCamera(on); })
        .Method("PostProcessSwitch", [](M* m) { m->PostProcessSwitch(); });

    // The units as a list; empty when the mixer has none.
    auto units = [](Mixer* m) {
        // The mixer may answer null here, so the pointer has to be tested before it is
        // dereferenced.
        const std::vector<MixUnit*>* list = m->GetMixerUnits();
        // The vector is copied, so a script that changes its list leaves the mixer's alone, but
        // the pointers in it still lead to the mixer's own units.
        return list ? *list : std::vector<MixUnit*>{};
    };
    // Only the type and its base are registered, which gives the pointers in the unit list a named
    // class.
    state.Global().Class<MixUnit, engine::Behaviour>("MixUnit");
    state.Global()
        .Class<Mixer, engine::Behaviour>("Mixer")
        .Method("DoUpdate", [](Mixer* m) { m->DoUpdate(); })
        .Method("GetMixerUnits", units)
        .Property("Trigger", [](Mixer* m) { return m->Trigger.Get(); },
                  [](Mixer* m, engine::Transform* t) { m->Trigger = t; })
        // Scripts get a copy of the curve and set a new one whole.
        .Property("animationCurve", [](Mixer* m) { return std::make_shared<engine::AnimationCurve>(m->animationCurve); },
                  [](Mixer* m, std::shared_ptr<engine::AnimationCurve> c) {
                      // A null curve resets the mixer to a default-constructed one instead of
                      // being dereferenced.
                      m->animationCurve = c ? *c : engine::AnimationCurve();
                  })
        .Field("OneMinusGlobalWeight", &Mixer::OneMinusGlobalWeight);
    // Both methods are bound again with the derived type as receiver. The unit list reuses the
    // lambda above, captured by value, and the pointer converts to its Mixer base.
    state.Global()
        .Class<CamblendMixer, Mixer>("CamblendMixer")
        .Method("DoUpdate", [](CamblendMixer* m) { m->DoUpdate(); })
        .Method("GetMixerUnits", [units](CamblendMixer* m) { return units(m); });
}
