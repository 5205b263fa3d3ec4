#pragma once
// The statistics glue: the ids that the SDK's plugin replies hand over, and
// the statistics events of start, role login and logout.
#include <string>

namespace Packet {
class Token;
}

class StatisticsData {
public:
    static inline std::string DistinctId;
    static inline std::string DeviceId;

    // Asks the statistics plugin for the user and device ids, then reports QuorlInit.
    static void OnInit();
    // Sets the super properties, then reports DeviceInfo.
    static void OnRoleLogin(const std::string& rid);
    static void OnLogout();
    // Copies the two ids into the login token.
    static void FillLoginToken(Packet::Token& token);
};
