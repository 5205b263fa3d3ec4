#pragma once
// Marks an object whose renderers keep their materials when a material is added to the whole model.
#include "engine/core/Behaviour.h"

class MatExcept : public engine::Behaviour {};
