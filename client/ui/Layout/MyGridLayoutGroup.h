#pragma once
// The client's own grid group; it behaves as the canvas system's.
#include "client/ui/Layout/MyLayoutGroup.h"

namespace engine {

class MyGridLayoutGroup : public GridLayoutGroup {};

}  // namespace engine
