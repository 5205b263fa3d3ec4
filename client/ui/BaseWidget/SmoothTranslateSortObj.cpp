/*
 * Lines up a row's active children in child order. SmoothTranslateSort first collects the cards
 * and then sends each one to the position computed from its slot number, so inactive children
 * leave no gap.
 */
#include "client/ui/BaseWidget/SmoothTranslateSortObj.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace {
// Duration of the tween used when the sort is not immediate.
constexpr float kMoveTime = 0.1f;
}

void SmoothTranslateSortObj::Start() { m_Rect = rectTransform(); }

void SmoothTranslateSortObj::SmoothTranslateSort(bool immediate) {
    // A script may sort before the first frame.
    if (!m_Rect) m_Rect = rectTransform();
    engine::RectTransform* row = m_Rect.Get();
    if (!row) return;
    // Taken first: placing a card runs its callbacks, which may reorder the row.
    std::vector<engine::Ref<engine::RectTransform>> cards;
    for (int i = 0; i < row->childCount(); ++i)
        if (auto* card = dynamic_cast<engine::RectTransform*>(row->GetChild(i)); card && card->gameObject()->activeInHierarchy())
            cards.emplace_back(card);
    for (size_t slot = 0; slot < cards.size(); ++slot) {
        engine::RectTransform* card = cards[slot].Get();
        // A callback run by an earlier card may have destroyed this one; its slot stays empty for
        // this pass.
        if (!card) continue;
        // With the default fields, slot 0 lies at x = -640 and slot 2 at -640 + 148 * 2 = -344.
        const engine::Vector3 target(m_cardOffset + m_cardWidth * float(slot), 0, 0);
        // The distance is squared, so 1e-10 means within 0.00001 units.
        if ((card->localPosition() - target).sqrMagnitude() < 1e-10f) continue;
        if (immediate) card->SetLocalPosition(target);
        else engine::Tweens::LocalMove(card, target, kMoveTime);
    }
}
