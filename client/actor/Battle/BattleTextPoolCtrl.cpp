/*
 * Each setter that changes the shown content also calls Release with DelayReleaseTime, so showing
 * a value and timing the item's return are one step.
 */
#include "client/actor/Battle/BattleTextPoolCtrl.h"

#include <limits>

namespace KrelGame::Battle {

std::string BattleTextPoolCtrl::AbsDecimal(int64_t val) {
    // Negating in unsigned arithmetic avoids signed overflow: the smallest int64_t gives
    // 9223372036854775808, and -5 gives 5.
    const uint64_t magnitude = val < 0 ? uint64_t(0) - uint64_t(val) : uint64_t(val);
    return std::to_string(magnitude);
}

void BattleTextPoolCtrl::SetValue(const std::string& text) {
    if (engine::Label* label = textComponent.Get()) label->SetText(text);
    Release(DelayReleaseTime);
}

void BattleTextPoolCtrl::SetSprite(const std::string& sSpriteName) {
    if (UIImageText* img = ImgText.Get()) img->SetSprite(sSpriteName);
    Release(DelayReleaseTime);
}

void BattleTextPoolCtrl::SetImageNum(int64_t val) {
    if (UIImageText* img = ImgText.Get()) img->SetValue(AbsDecimal(val));
    Release(DelayReleaseTime);
}

void BattleTextPoolCtrl::SetImageNumIcon(int64_t val, const std::string& iconSpriteName) {
    if (UIImageText* img = ImgText.Get()) img->SetValueIcon(AbsDecimal(val), iconSpriteName);
    Release(DelayReleaseTime);
}

// Only changes the digit set; it starts no release delay, unlike the other setters.
void BattleTextPoolCtrl::SetTextSprites(const std::shared_ptr<ImageNums>& nums) {
    if (UIImageText* img = ImgText.Get()) img->UseImageNums(nums);
}

void BattleTextPoolCtrl::PauseAnimation(bool is_pause) {
    if (is_pause)
        Release(std::numeric_limits<float>::max());
    else
        Release(DelayReleaseTime);
}

}  // namespace KrelGame::Battle
