/*
 * Renders the listed cameras into an off-screen target and copies a rectangle of it into a
 * texture. CreateSprite hangs that texture as a sprite under the watch camera, scaled by the
 * factor that SetWatchCamera derived from the stored screen width. The watch camera therefore has
 * to be set before CreateSprite, and the cameras to capture have to be added before a capture.
 */
#include "client/ui/ScreenSwitchBase.h"

#include <algorithm>

#include "engine/content/RenderTexture.h"
#include "engine/content/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

ScreenSwitchBase::ScreenSwitchBase() { Setup(); }

// The size is stored, not followed: after a change of resolution this and then SetWatchCamera have
// to run again, because the sprite scale is derived from the stored width.
void ScreenSwitchBase::Setup() {
    m_iScreenWidth = engine::Screen::width();
    m_iScreenHeight = engine::Screen::height();
}

void ScreenSwitchBase::SetWatchCamera(engine::Camera* camera) {
    m_WatchCamera = camera;
    if (!camera || m_iScreenWidth <= 0) return;
    // One unit beyond the near plane, so that both measured points lie in front of it.
    const float depth = camera->nearClipPlane() + 1;
    const float x1 = camera->ViewportToWorldPoint(engine::Vector3(1, 0, depth)).x;
    const float x0 = camera->ViewportToWorldPoint(engine::Vector3(0, 0, depth)).x;
    // World width of the view divided by the screen width in pixels, times 10000. A view 19.2
    // units wide on a 1920 pixel screen gives 0.01 * 100 * 100 = 100.
    m_fSpriteScale = (x1 - x0) / float(m_iScreenWidth) * 100 * 100;
}

void ScreenSwitchBase::AddCamera(engine::Camera* camera) {
    if (!camera) return;
    for (auto& c : m_CamToRenderList)
        if (c.Get() == camera) return;
    m_CamToRenderList.emplace_back(camera);
}

std::shared_ptr<engine::Texture2D> ScreenSwitchBase::CaptureScreenshot(engine::Rect rect, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto target = std::make_shared<engine::RenderTexture>(width, height);
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    for (auto& ref : m_CamToRenderList) {
        engine::Camera* cam = ref.Get();
        if (!cam) continue;
        // The camera's own target is put back after the render; otherwise it would go on drawing
        // off screen.
        auto previous = cam->targetTexture();
        cam->SetTargetTexture(target);
        cam->Render();
        cam->SetTargetTexture(previous ? previous : nullptr);
    }
    // Read the rectangle (clamped into the target) into the texture at (0, 0).
    const auto& px = target->pixels();
    const int x0 = std::max(0, int(rect.x)), y0 = std::max(0, int(rect.y));
    // Limits the copy to what the target holds from x0 on. For a target 100 wide and a rectangle
    // at x 80 with width 40, w is min(40, min(100, 20)) = 20, and the other columns of the texture
    // are not written. A start beyond the edge makes w negative and the loop does not run.
    const int w = std::min(int(rect.width), std::min(width, target->width() - x0));
    const int h = std::min(int(rect.height), std::min(height, target->height() - y0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, row by row: pixel (2, 1) of a target 100 wide starts at byte
            // (100 + 2) * 4 = 408.
            size_t i = (size_t(y0 + y) * size_t(target->width()) + size_t(x0 + x)) * 4;
            texture->SetPixel(x, y, engine::Color32{px[i], px[i + 1], px[i + 2], px[i + 3]});
        }
    texture->Apply();
    return texture;
}

void ScreenSwitchBase::CreateSprite(engine::Rect rect, int width, int height) {
    auto texture = CaptureScreenshot(rect, width, height);
    engine::Camera* watch = m_WatchCamera.Get();
    if (!texture || !watch) return;
    engine::GameObject* go = engine::GameObject::Create("Sprite_");
    go->transform()->SetParent(watch->transform(), false);
    go->transform()->SetLocalPosition(engine::Vector3(0, 0, 100));
    go->transform()->SetLocalScale(engine::Vector3(m_fSpriteScale, m_fSpriteScale, 1));
    go->SetLayer(engine::LayerMask::NameToLayer("UI"));
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSortingOrder(100);
    r->SetSprite(engine::Sprite::Create(texture, engine::Rect(0, 0, float(texture->width()), float(texture->height())),
                                        engine::Vector2(0.5f, 0.5f)));
    m_SpriteList.emplace_back(r);
}
