#pragma once
// The model drag without the press: the first move of a pan picks the model under the finger, later moves drag it.
#include "client/scene/MapScene/ModelDragCtrl.h"

class ModelDragImmediateCtrl : public ModelDragCtrl {
public:
    void Awake() override;

protected:
    void OnPanMoved(GYPanRecognizer& pan) override;
};
