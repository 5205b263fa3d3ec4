/*
 * Defines the one shared comparer, which holds no state.
 */
#include "client/scene/MapScene/RayHitComparer.h"

const RayHitComparer RayHitComparer::Comparer{};
