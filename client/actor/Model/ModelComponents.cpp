/*
 * Describes three components to the engine's registry, pairing a text name with the member it
 * stands for. A static flag makes later calls return at once.
 */
#include "client/actor/Model/ModelComponents.h"

#include "client/actor/Bubble/BubbleInfo.h"
#include "client/actor/Model/DollControl.h"
#include "client/actor/Model/ShowUIModelBase.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterModelComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterComponentFields<DollControl>("DollControl", [](auto& field, auto& c) {
        // The string is the key and the member its target, so renaming one does not rename the
        // other. State that a load fills in, such as the actor, the model object and the texture,
        // is left out.
        field("ModelName", c.ModelName);
        field("IsUpdate", c.IsUpdate);
        field("ModelScale", c.ModelScale);
        field("HPOffsetY", c.HPOffsetY);
        field("IsUIShow", c.IsUIShow);
        field("IsCustomCtrlModel", c.IsCustomCtrlModel);
        field("m_MatNoAlpha_NeedMask", c.m_MatNoAlpha_NeedMask);
    });
    engine::RegisterComponentFields<BubbleInfo>("BubbleInfo", [](auto& field, auto& c) {
        field("RotateSameCamera", c.RotateSameCamera);
        field("IsAutoSize", c.IsAutoSize);
        field("IsCustomSize", c.IsCustomSize);
        field("CustomScale", c.CustomScale);
        field("CanvasOrderLayer", c.CanvasOrderLayer);
        field("UIOffset", c.UIOffset);
        field("UIRotation", c.UIRotation);
        field("UIScale", c.UIScale);
        field("m_NeedOverlayShader", c.m_NeedOverlayShader);
        field("CheckCameraCanViewLength", c.CheckCameraCanViewLength);
        field("CheckCameraCanViewBound", c.CheckCameraCanViewBound);
    });
    // The empty function registers the type by name with no fields to set.
    engine::RegisterComponentFields<ShadowProjector>("ShadowProjector", [](auto&, auto&) {});
}
