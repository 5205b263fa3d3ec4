/*
 * Makes three dialogue components known to the component registry by name, along with the fields
 * that can be filled by name. A static flag turns repeated calls into no-ops.
 */
#include "client/actor/Dialogue/DialogueComponents.h"

#include "client/actor/Dialogue/DialogueAction.h"
#include "client/actor/Dialogue/DialogueMgr.h"
#include "client/actor/Dialogue/DialogueSceneTest.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterDialogueComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // An entry already registered under this name is left in place. The manager exposes no fields,
    // as its state is built at run time.
    if (!engine::ComponentRegistry::Instance().Find("DialogueMgr"))
        engine::RegisterComponentFields<DialogueMgr>("DialogueMgr", [](auto&, auto&) {});
    // Only the script name is exposed; the step link and the record are assigned in code when a
    // step creates its actions.
    engine::RegisterComponentFields<DialogueAction>("DialogueAction", [](auto& field, auto& c) {
        field("LuaScriptName", c.LuaScriptName);
    });
    engine::RegisterComponentFields<DialogueSceneTest>("DialogueSceneTest", [](auto& field, auto& c) {
        field("DialogueID", c.DialogueID);
        field("TamerMode", c.TamerMode);
        field("TamerIndex", c.TamerIndex);
        field("ActorIndex", c.ActorIndex);
        field("ActorPos", c.ActorPos);
        field("ActorScale", c.ActorScale);
        field("RawImageSize", c.RawImageSize);
        field("RawImageAnchoredPosition", c.RawImageAnchoredPosition);
        field("ActorIDMin", c.ActorIDMin);
        field("ActorIDMax", c.ActorIDMax);
        field("RenderTextureSizeRatio", c.RenderTextureSizeRatio);
        field("ModelPosToCamera", c.ModelPosToCamera);
        field("ModelRotate", c.ModelRotate);
        field("antiAliasing", c.antiAliasing);
    });
}
