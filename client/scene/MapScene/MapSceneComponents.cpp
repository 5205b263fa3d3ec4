/*
 * Registers the map scene's controllers under their class names, each with a function that lists
 * the fields a scene may set. The two drag controllers share one field list through a template,
 * and two components are registered with no fields at all.
 */
#include "client/scene/MapScene/MapSceneComponents.h"

#include "client/scene/MapScene/ColliderTriggerCtrl.h"
#include "client/scene/MapScene/ModelDragCtrl.h"
#include "client/scene/MapScene/ModelDragImmediateCtrl.h"
#include "client/scene/MapScene/SceneDollBase.h"
#include "client/scene/MapScene/ZindletRotateController.h"
#include "client/scene/MapScene/ZindletTapController.h"
#include "engine/scene/ComponentRegistry.h"

namespace {
// Works for any class with these five members. ModelDragImmediateCtrl inherits them from
// ModelDragCtrl, so a field added here becomes settable on both.
template <class C>
void DragFields(const char* name) {
    // Each string is the name the field is registered under, so renaming a member must leave its
    // string alone or scene data using that name no longer matches.
    engine::RegisterComponentFields<C>(name, [](auto& field, auto& c) {
        field("Target", c.Target);
        field("PickTargetLayer", c.PickTargetLayer);
        field("SweepLayer", c.SweepLayer);
        field("ClickLayer", c.ClickLayer);
        field("_pressTime", c._pressTime);
    });
}
}  // namespace

void RegisterMapSceneComponents() {
    // Makes repeated calls harmless: the first one registers everything and later ones return at
    // once.
    static bool done = false;
    if (done) return;
    done = true;
    DragFields<ModelDragCtrl>("ModelDragCtrl");
    DragFields<ModelDragImmediateCtrl>("ModelDragImmediateCtrl");
    engine::RegisterComponentFields<ZindletRotateController>("ZindletRotateController", [](auto& field, auto& c) {
        field("rotateGameObject", c.rotateGameObject);
        field("RTTextureObj", c.RTTextureObj);
        field("CanUICamera", c.CanUICamera);
        field("penetrateQUIX", c.penetrateQUIX);
    });
    engine::RegisterComponentFields<ZindletTapController>("ZindletTapController", [](auto& field, auto& c) {
        field("layer", c.layer);
        field("tapGameObject", c.tapGameObject);
        field("penetrateQUIX", c.penetrateQUIX);
    });
    // Its fields are script values, filled natively.
    engine::RegisterComponentFields<ColliderTriggerCtrl>("ColliderTriggerCtrl", [](auto&, auto&) {});
    // Its tables and timers are filled at run time.
    engine::RegisterComponentFields<SceneDollBase>("SceneDollBase", [](auto&, auto&) {});
}
