/*
 * Formats the range as text with its center, half size and both ends.
 */
#include "client/ui/ScrollRect/AngleBounds.h"

#include "engine/core/Format.h"

std::string AngleBounds::ToString() const {
    return engine::Format("AngleBounds: center[{0}],extents[{1}],min[{2}],max[{3}]", center(), m_extents, m_min, m_max);
}
