#pragma once
// The client's own layout group base and grid group, beside the canvas
// system's (same namespace); they behave as those.
#include "engine/ui/Layout.h"

namespace engine {

class MyLayoutGroup : public LayoutGroup {};

}  // namespace engine
