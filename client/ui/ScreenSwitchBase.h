#pragma once
// Captures the screen through chosen cameras into a texture, or into a
// sprite placed in front of the watching camera.
#include <memory>
#include <vector>

#include "engine/content/Texture2D.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Renderers.h"

class ScreenSwitchBase : public engine::Object {
public:
    ScreenSwitchBase();
    void Setup();
    void SetWatchCamera(engine::Camera* camera);
    // Listed once; rendered in list order.
    void AddCamera(engine::Camera* camera);
    virtual std::shared_ptr<engine::Texture2D> CaptureScreenshot(engine::Rect rect, int width, int height);
    virtual void CreateSprite(engine::Rect rect, int width, int height);

    engine::Ref<engine::Camera> m_WatchCamera;
    int m_iScreenWidth = 0;
    int m_iScreenHeight = 0;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_SpriteList;
    std::vector<engine::Ref<engine::Camera>> m_CamToRenderList;
    float m_fSpriteScale = 0;
};
