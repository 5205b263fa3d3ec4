#pragma once
// A horizontal list of fixed-size items: a window of `viewCount` items
// scrolls in the content while up to `preViewCount` items beyond each end
// are piled up, shifted, shrunk and drawn behind, on a fixed layer.
#include "client/ui/ScrollRect/UI_ScrollRectPileUpBase.h"

class UI_ScrollRectPileUp : public UI_ScrollRectPileUpBase {
public:
    void RefreshView(bool isForceRefresh) override;
    void RefreshContentSize() override;

    void Awake() override { SetUp(0); }

protected:
    void SetItemGoPosByIndex(engine::GameObject* go, int k) override;
    engine::Vector2 PreViewPos(const engine::RectTransform& pile, int n, bool trailing) const override;
};
