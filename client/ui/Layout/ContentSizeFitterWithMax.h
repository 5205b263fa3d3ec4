#pragma once
// A content size fitter whose preferred size is capped per axis.
#include <cstdint>

#include "engine/ui/Layout.h"

class ContentSizeFitterWithMax : public engine::ContentSizeFitter {
public:
    int32_t m_HorizontalSizeMax = 100;
    int32_t m_VerticalSizeMax = 100;

protected:
    void HandleSelfFittingAlongAxis(int axis) override;
};
