#pragma once
// A vertical list of fixed-size items: a window of `viewCount` items
// scrolls in the content while up to `preViewCount` items beyond each end
// are piled up, shifted, shrunk and drawn behind, on a fixed layer.
#include "client/ui/ScrollRect/UI_ScrollRectPileUpBase.h"

class UI_ScrollRectPileUpY : public UI_ScrollRectPileUpBase {
public:
    void RefreshView(bool isForceRefresh) override;
    void RefreshContentSize() override;
    int GetVItemIndexByPos(float posY) const;
    float GetVItemPosYByIndex(int index) const;
    float GetOverViewOffsetY() const;

    void Awake() override { SetUp(1); }

protected:
    void SetItemGoPosByIndex(engine::GameObject* go, int k) override;
    engine::Vector2 PreViewPos(const engine::RectTransform& pile, int n, bool trailing) const override;
};
