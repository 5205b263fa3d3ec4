#pragma once
// A number drawn as a row of digit images, laid out from the left edge. The
// digit sprites come from a set of ten names; set 0 is the default one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/actor/Battle/ImageNums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace KrelGame::Battle {

class UIImageText : public engine::Behaviour {
public:
    static constexpr char Zero = '0';

    engine::Ref<engine::Image> RawImg;
    engine::Ref<engine::Image> ImgIcon;
    std::vector<std::string> numSpriteNames;
    std::vector<std::shared_ptr<ImageNums>> imgNumsLst;
    int32_t _zeroSpriteId = 0;
    int32_t _zeroSpriteId_Bak = -1;
    int32_t _zeroSpriteId_Cur = -1;
    float _spacing = 0;

    UIImageText() {
        numSpriteNames.reserve(10);
        imgNumsLst.reserve(4);
    }

    // Chooses the set for the next value, adding it when it is new.
    void UseImageNums(const std::shared_ptr<ImageNums>& nums);
    // Every character should be a digit; others are logged and leave their image off.
    void SetValue(const std::string& val);
    void SetValue(int64_t val) { SetValue(std::to_string(val)); }
    void SetValueIcon(const std::string& val, const std::string& iconSpriteName);
    void SetSprite(const std::string& sSpriteName);

    const std::vector<engine::Ref<engine::Image>>& Images() const { return _imgs; }
    engine::RectTransform* RectTrans() const { return _rectTrans.Get(); }

    void Awake() override;

private:
    void Prepare();
    // The "Num" child a fresh component starts with.
    void MakeNumChild();

    std::vector<engine::Ref<engine::Image>> _imgs;
    engine::Ref<engine::RectTransform> _rectTrans;
};

}  // namespace KrelGame::Battle
