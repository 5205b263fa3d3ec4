#pragma once
// A pooled battle text item: a label, a digit row, and the delay after which
// it goes back to its pool.
#include <cstdint>
#include <memory>
#include <string>

#include "client/actor/Battle/ImageNums.h"
#include "client/actor/Battle/UIImageText.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "engine/animation/Animation.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace KrelGame::Battle {

class BattleTextPoolCtrl : public KrelGame::Resource::PoolCtrl {
public:
    engine::Ref<engine::Label> textComponent;
    engine::Ref<UIImageText> ImgText;
    engine::Ref<engine::Animation> restrain_animation;
    float DelayReleaseTime = 1;

    void SetValue(const std::string& text);
    void SetSprite(const std::string& sSpriteName);
    // The digits of |val|.
    void SetImageNum(int64_t val);
    void SetImageNumIcon(int64_t val, const std::string& iconSpriteName);
    void SetTextSprites(const std::shared_ptr<ImageNums>& nums);
    // Paused, the item stays until resumed; resuming starts the whole delay again.
    void PauseAnimation(bool is_pause);

    // The decimal digits of the magnitude (the smallest 64-bit value included).
    static std::string AbsDecimal(int64_t val);
};

}  // namespace KrelGame::Battle
