#pragma once
// A card that shows a marker while the pointer is over it and, when clicked,
// lets the click through to everything beneath it before its own callback.
// Taking pointer down and up makes it the press target.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

class ClickHandCard : public engine::UIBehaviour,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler,
                      public engine::IPointerExitHandler {
public:
    using Param = engine::lua::LuaValue;
    using PairCallback = std::function<void(const Param&, const Param&)>;

    PairCallback OnPointerClickFun;
    int32_t OnPointerClickParam1 = 0;
    int32_t OnPointerClickParam2 = 0;
    engine::Ref<engine::GameObject> receivingObject;
    PairCallback OnPointerEnterFun;
    int32_t OnPointerEnterParam1 = 0;
    int32_t OnPointerEnterParam2 = 0;
    PairCallback OnPointerExitFun;
    int32_t OnPointerExitParam1 = 0;
    int32_t OnPointerExitParam2 = 0;

    void OnEnable() override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData&) override {}
    void OnPointerUp(engine::PointerEventData&) override {}
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

private:
    // Executes the event on every hit beneath the card (their own objects, not their parents).
    template <class T>
    void PassEvent(engine::PointerEventData& eventData, void (T::*fn)(engine::PointerEventData&));
};
