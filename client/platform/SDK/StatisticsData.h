#pragma once
// The statistics ids that the SDK's plugin replies hand over.
#include <string>

class StatisticsData {
public:
    static inline std::string DistinctId;
    static inline std::string DeviceId;
};
