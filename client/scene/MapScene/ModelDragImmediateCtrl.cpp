#include "client/scene/MapScene/ModelDragImmediateCtrl.h"

void ModelDragImmediateCtrl::Awake() {
    ModelDragCtrl::Awake();
    // A press never picks here; the recognizer itself is still registered with the pick mask.
    _pressRecognizer->gestureRecognizedEvent.Remove(_pressHandle);
    _pressHandle = 0;
}

void ModelDragImmediateCtrl::OnPanMoved(GYPanRecognizer& pan) {
    if (!Target) {
        Pick(pan.touchLocation());
        return;
    }
    Drag(pan.touchLocation());
}
