/*
 * Cools down by comparing frame-clock time with the last Trigger.
 */
#include "client/script/Lua/CDUnit.h"

#include "engine/core/Time.h"

void CDUnit::Trigger() { _prevTime = engine::Time::time(); }

bool CDUnit::IsInCountDown() const { return engine::Time::time() - _prevTime < Interval; }
