/*
 * Rewrites the label every frame with the button's name, its three kinds of position and the
 * camera's orthographic size, which reads 0 while there is no camera. A frame without the button
 * or the label changes nothing.
 */
#include "client/scene/UI_TestFull_Panel.h"

#include "client/ui/PanelManager.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"

void UI_TestFull_Panel::Update() {
    if (!closeBtn || !text) return;
    const engine::Vector3 p = closeBtn->position();
    const engine::Vector3 lp = closeBtn->localPosition();
    const engine::Vector2 ap = closeBtn->anchoredPosition();
    engine::Camera* cam = Tovrel::PanelManager::UICamera();
    const float size = cam ? cam->orthographicSize() : 0.0f;
    text->SetText(engine::Format("name[{0}]\np[{1},{2},{3}]\nlp[{4},{5},{6}]\nap[{7},{8}]\nsize[{9}]",
                                 closeBtn->gameObject()->name(), p.x, p.y, p.z, lp.x, lp.y, lp.z, ap.x, ap.y, size));
}
