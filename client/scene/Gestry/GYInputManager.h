#pragma once
// The gesture input component on the root object.
#include "engine/core/GameObject.h"

class GYInputManager : public engine::Behaviour {};
