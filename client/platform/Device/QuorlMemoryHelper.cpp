#include "client/platform/Device/QuorlMemoryHelper.h"

#include "engine/core/Profiler.h"
#include "engine/core/SystemInfo.h"

float QuorlMemoryHelper::TotalAllocMemory() { return float(engine::Profiler::GetTotalReservedMemoryLong()); }

float QuorlMemoryHelper::GetDeviceMemory() { return float(engine::SystemInfo::systemMemorySize()); }
