#pragma once
// Lays the active cards of a hand out in a row, slot after slot, at once or
// with a short local move; cards already in their slot are left alone.
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class SmoothTranslateSortObj : public engine::UIBehaviour {
public:
    engine::Ref<engine::RectTransform> m_Rect;
    float m_cardOffset = -640;
    float m_cardWidth = 148;

    void Start() override;
    void SmoothTranslateSort(bool immediate);
};
