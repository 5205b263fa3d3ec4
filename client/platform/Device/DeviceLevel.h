#pragma once
#include <cstdint>

// Memory tier of the device; the rating never gives Very_High.
enum class DeviceLevel : int32_t { Low = 0, Medium = 1, High = 2, Very_High = 3 };
