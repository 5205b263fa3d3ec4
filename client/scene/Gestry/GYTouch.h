#pragma once
// One finger as the recognizers see it: a record per finger id that the manager refills every frame.
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/Input.h"

class GYTouch {
public:
    int fingerId = 0;
    engine::Vector2 position;
    engine::Vector2 startPosition;
    engine::Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 0;
    // A record that never saw a finger counts as ended, so a lost touch never reports it.
    engine::TouchPhase phase = engine::TouchPhase::Ended;

    // A canceled touch is stored as ended: the recognizers treat both alike.
    void populateWithTouch(const engine::Touch& touch) {
        fingerId = touch.fingerId;
        position = touch.position;
        deltaPosition = touch.deltaPosition;
        deltaTime = touch.deltaTime;
        tapCount = touch.tapCount;
        phase = touch.phase == engine::TouchPhase::Canceled ? engine::TouchPhase::Ended : touch.phase;
        if (phase == engine::TouchPhase::Began) startPosition = position;
    }
};

// Records are shared: a recognizer may keep tracking one after its manager is gone.
using GYTouchList = std::vector<std::shared_ptr<GYTouch>>;

const char* GYTouchPhaseName(engine::TouchPhase phase);
