#pragma once
// The motion of one battle text item: a bump up and back down of its first
// child, and a delayed fade of that child's canvas group. Each tween is made
// at most once between two StopAllAni calls.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace KrelGame::Battle {

class BattleTextAnimation : public std::enable_shared_from_this<BattleTextAnimation> {
public:
    explicit BattleTextAnimation(engine::GameObject* go);

    void PlayUpPosAni();
    void PlayDownPosAni();
    void PlayAlphaAni();
    void SetAniTime(float upposTime, float downposTime, float alphaTime, float alphaDelayTime);
    void StopAllAni();
    void Destroy() { StopAllAni(); }

    bool HasUpTween() const { return _up_tween != nullptr; }
    bool HasDownTween() const { return _down_tween != nullptr; }
    bool HasAlphaTween() const { return _alpha_tween != nullptr; }

    engine::Ref<engine::GameObject> _go;
    engine::Ref<engine::GameObject> _ani_go;
    engine::Ref<engine::RectTransform> _ani_rect;
    float uppos_time = 0.15f;
    std::shared_ptr<engine::Tween> _up_tween;
    engine::Vector2 uppos{0, 10};
    float downpos_time = 0.15f;
    engine::Vector2 downpos{0, 0};
    std::shared_ptr<engine::Tween> _down_tween;
    float alpha_time = 0.25f;
    float alpha_delaytime = 0.45f;
    engine::Ref<engine::CanvasGroup> _canvasgroup;
    std::shared_ptr<engine::Tween> _alpha_tween;
};

}  // namespace KrelGame::Battle
