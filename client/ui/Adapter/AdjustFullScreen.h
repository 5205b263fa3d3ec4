#pragma once
// Sizes a background to cover the screen (stretched, or scaled keeping its
// shape) and moves its followers with it.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class AdjustPos;

class AdjustFullScreen : public engine::UIBehaviour {
public:
    enum class _Mode { Strech = 0, Ratio = 1, RatioRawImage = 2, RatioImage = 3 };

    void Execute();
    static void OnOrientationChanged();

    _Mode mode = _Mode::Strech;
    engine::Vector2 selfOriginSize;
    engine::Ref<engine::RectTransform> selfRt;
    std::vector<AdjustPos*> sonList;
    float cur_factor = 1;
    bool _delayExecute = false;
    bool dirty = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void AdjustByScreen();
    engine::Routine StartRoutine();
    static inline std::vector<AdjustFullScreen*> _adjustBehavs;
};
