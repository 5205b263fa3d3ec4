#pragma once
// Shadow and outline effects that sit beside a text or image: a colour, an offset and whether the graphic's own
// alpha scales them. They are switched on and off like any behaviour.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Shadow : public UIBehaviour {
public:
    Color effectColor() const { return effectColor_; }
    void SetEffectColor(Color c) { effectColor_ = c; }
    Vector2 effectDistance() const { return effectDistance_; }
    void SetEffectDistance(Vector2 d) { effectDistance_ = d; }
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool v) { useGraphicAlpha_ = v; }

private:
    Color effectColor_{0, 0, 0, 0.5f};
    Vector2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

// An outline is a shadow drawn in four directions; finding shadows finds outlines too.
class Outline : public Shadow {};

}  // namespace engine
