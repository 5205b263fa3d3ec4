#include "client/actor/Bubble/BubbleInfo.h"

#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

engine::GameObject* BubbleInfo::UICanvas_3D_Obj() {
    if (engine::GameObject* go = s_canvas3D.Get()) return go;
    engine::GameObject* root = engine::GameObject::Create("3DGUINodeRoot");
    engine::DontDestroyOnLoad(root);
    engine::GameObject* ui = engine::GameObject::CreateWith<engine::RectTransform>("3DGUIRoot");
    ui->transform()->SetParent(root->transform(), false);
    const int layer = engine::LayerMask::NameToLayer("Bubble3DUI");
    if (layer >= 0) ui->SetLayer(layer);
    auto* canvas = ui->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::WorldSpace);
    canvas->SetWorldCamera(nullptr);
    auto* scaler = ui->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({750, 1500});
    scaler->SetReferencePixelsPerUnit(100);
    scaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    scaler->SetMatchWidthOrHeight(1);
    ui->AddComponent<engine::GraphicRaycaster>();
    // After the canvas turned world-space: a screen-space canvas sizes its own transform.
    ui->transform()->SetLocalPosition({0, 0, 0});
    ui->transform()->SetLocalScale({0.02f, 0.02f, 0.02f});
    s_canvas3D = ui;
    return ui;
}
