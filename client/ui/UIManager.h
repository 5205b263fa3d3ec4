#pragma once
// The interface root: one persistent canvas made from the built-in template
// "GameBase/UICanvas" on first use, and its parts for everybody else.
#include "client/script/GameModule/GameModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

class UIManager : public GameModule {
public:
    // Makes the root on first call; null while the template is missing.
    static UIManager* GetInst();
    // The instance the script API uses (the root is made on demand).
    static UIManager& Instance();

    void OnStart() override {}
    void Close() override;

    // The interface camera's object "UICanvas/UICamera" (made when the root has none).
    engine::GameObject* GetUICamera();

    static engine::CanvasScaler* CanvasScaler() { return m_CanvasScaler.Get(); }
    static engine::GameObject* UICanvasObj() { return m_UICanvasObj.Get(); }
    engine::Camera* UICamera() const { return m_UICam.Get(); }
    static float ScreenWidthScale() { return m_fScreenWidthScale; }
    static float ScreenHeightScale() { return m_fScreenHeightScale; }
    static engine::EventSystem* UIEventSystem() { return m_EventSystem.Get(); }
    static engine::RectTransform* SafeRectTransform() { return m_safeRectTransform.Get(); }
    static engine::Transform* Root();
    static engine::Canvas* UICanvas() { return m_UICanvas.Get(); }

    static void Reset();
    static void ResetUICameraOrthographicSize();
    static void SetUICameraOrthographicSize(float size);
    static void Dispose();

    // Tests: forget every static reference.
    static void ResetForTests();

private:
    static float ReferenceOrthographicSize();

    static inline UIManager* m_Instance = nullptr;
    static inline engine::Ref<engine::Canvas> m_UICanvas;
    static inline engine::Ref<engine::CanvasScaler> m_CanvasScaler;
    static inline engine::Ref<engine::GameObject> m_UICanvasObj;
    static inline engine::Ref<engine::Camera> m_UICam;
    static inline float m_fScreenWidthScale = 0;
    static inline float m_fScreenHeightScale = 0;
    static inline engine::Ref<engine::EventSystem> m_EventSystem;
    static inline engine::Ref<engine::GameObject> GUIRoot;
    static inline engine::Ref<engine::RectTransform> m_safeRectTransform;
};

// Registers the interface root's own components with the component registry.
void RegisterUIComponents();
