#pragma once
// A drop target for hand cards: it shows a marker while a dragged card is
// over it and reports the card's integers when the card is dropped on it.
// Only a hand card whose dragged object still exists counts.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

class DragHandCard;

class DropHandCard : public engine::UIBehaviour,
                     public engine::IDropHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
public:
    using Param = engine::lua::LuaValue;
    using PairCallback = std::function<void(const Param&, const Param&)>;

    engine::Ref<engine::GameObject> receivingObject;
    PairCallback GetDropFun;
    int32_t DropParam = 0;
    PairCallback OnPointerEnterFun;
    int32_t OnPointerEnterParam1 = 0;
    int32_t OnPointerEnterParam2 = 0;
    PairCallback OnPointerExitFun;
    int32_t OnPointerExitParam1 = 0;
    int32_t OnPointerExitParam2 = 0;

    void OnEnable() override;
    void OnDrop(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

    // The hand card being dragged in this event, when its dragged object still exists.
    static DragHandCard* CountingCard(const engine::PointerEventData& eventData);
};
