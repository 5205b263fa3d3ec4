/*
 * Turns a string of digits into a row of images, cloning RawImg whenever the row is too short and
 * switching surplus images off. UseImageNums picks a sprite set for the next SetValue only, so it
 * has to be called first. SetValue then places the digits from the left, fits the object's own
 * width to them and hides the icon, which is why SetValueIcon shows the icon only afterwards.
 */
#include "client/actor/Battle/UIImageText.h"

#include "client/ui/UITools.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"

namespace KrelGame::Battle {

void UIImageText::Awake() {
    // Objects from content carry their digit image; a component added fresh makes its own.
    if (!RawImg) MakeNumChild();
    // Must come after MakeNumChild: Prepare puts RawImg into slot 0 of the row, and an unset
    // RawImg would leave that slot empty.
    Prepare();
}

void UIImageText::MakeNumChild() {
    engine::GameObject* num = engine::GameObject::CreateWith<engine::RectTransform>("Num");
    num->transform()->SetParent(transform(), false);
    auto* img = num->AddComponent<engine::Image>();
    if (!img) return;
    img->SetPreserveAspect(true);
    img->SetRaycastTarget(false);
    // With the pivot on the left edge, a change of width extends the image to the right.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(num->transform())) rect->SetPivot({0, 0.5f});
    RawImg = img;
}

void UIImageText::Prepare() {
    // A filled _rectTrans marks the work as done, so Awake and SetValue can both call this in
    // either order without resetting the row.
    if (_rectTrans) return;
    _imgs.clear();
    _imgs.push_back(RawImg);
    _rectTrans = dynamic_cast<engine::RectTransform*>(transform());
    if (numSpriteNames.empty()) return;
    auto set = ImageNums::NewInst(numSpriteNames);
    // An equal set already in the list is not added again, so the existing indexes stay as they
    // are.
    for (const auto& known : imgNumsLst)
        if (set->Equals(known.get())) return;
    imgNumsLst.push_back(std::move(set));
}

void UIImageText::UseImageNums(const std::shared_ptr<ImageNums>& nums) {
    if (!nums) return;
    for (size_t i = 0; i < imgNumsLst.size(); ++i) {
        if (nums->Equals(imgNumsLst[i].get())) {
            // The choice is stored as an index: if the second known set equals nums, this becomes
            // 1. A null nums leaves the earlier choice alone.
            _zeroSpriteId_Cur = int32_t(i);
            return;
        }
    }
    imgNumsLst.push_back(nums);
    _zeroSpriteId_Cur = int32_t(imgNumsLst.size() - 1);
}

void UIImageText::SetValue(const std::string& val) {
    Prepare();
    const ImageNums* set = nullptr;
    // Without a valid choice the first set is used. With no sets at all, set stays null and the
    // images keep their present sprites.
    if (_zeroSpriteId_Cur >= 0 && size_t(_zeroSpriteId_Cur) < imgNumsLst.size())
        set = imgNumsLst[size_t(_zeroSpriteId_Cur)].get();
    else if (!imgNumsLst.empty())
        set = imgNumsLst[0].get();
    float inset = 0;
    // The loop covers both lengths: "42" on a row of five images draws two and disables three,
    // while "1234" on a row of one adds three copies.
    const size_t count = std::max(val.size(), _imgs.size());
    for (size_t i = 0; i < count; ++i) {
        if (i >= val.size()) {
            if (engine::Image* surplus = _imgs[i].Get()) surplus->SetEnabled(false);
            continue;
        }
        if (i >= _imgs.size()) {
            engine::Image* copy = RawImg ? engine::Instantiate(RawImg.Get(), transform(), false) : nullptr;
            // A null copy is stored too, so that _imgs[i] exists and positions in the row still
            // match positions in the string.
            _imgs.push_back(copy);
        }
        engine::Image* img = _imgs[i].Get();
        if (!img) continue;
        const char c = val[i];
        const int digit = c - Zero;
        // A sprite name exists only for 0 to 9: anything else stays hidden.
        if (digit < 0 || digit > 9) {
            engine::Log::Error("[UIImageText]not a digit in \"" + val + "\"");
            img->SetEnabled(false);
            // Skipping the layout step leaves no gap: in "1x2" the 2 follows directly after the 1.
            continue;
        }
        img->SetEnabled(true);
        if (set && size_t(digit) < set->spriteNames.size()) UITools::SetImageSprite(img, set->spriteNames[size_t(digit)]);
        // The image's own rectangle: rect() is known only under a canvas.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(img->transform())) {
            // Measured after the sprite is set, because the preferred width depends on it. Widths
            // 20 and 14 with a spacing of 2 give insets 0 and 22, then 38, so the object's own
            // width below becomes 38 - 2 = 36.
            const float width = img->preferredWidth();
            rect->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Left, inset, width);
            inset += width + _spacing;
        }
    }
    if (engine::RectTransform* own = _rectTrans.Get())
        own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, inset - _spacing);
    // Clears the choice, so the next value falls back to the first set unless UseImageNums is
    // called again.
    _zeroSpriteId_Cur = -1;
    if (engine::Image* icon = ImgIcon.Get()) icon->transform()->SetLocalScale(engine::Vector3::zero);
}

void UIImageText::SetValueIcon(const std::string& val, const std::string& iconSpriteName) {
    SetValue(val);
    engine::Image* icon = ImgIcon.Get();
    if (!icon) return;
    UITools::SetImageSprite(icon, iconSpriteName);
    icon->SetNativeSize();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(icon->transform())) {
        const float width = rect->size().x;
        // A negative inset puts the icon just outside the left edge: one 30 wide spans -30 to 0,
        // and the digits need not move.
        rect->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Left, -width, width);
    }
    icon->transform()->SetLocalScale(engine::Vector3::one);
}

void UIImageText::SetSprite(const std::string& sSpriteName) {
    engine::Image* img = RawImg.Get();
    if (!img) return;
    UITools::SetImageSprite(img, sSpriteName);
    img->SetNativeSize();
}

}  // namespace KrelGame::Battle
