#pragma once
// The art variant names of channel-art builds.
#include <cstdint>
#include <string>

class ClientArtHelper {
public:
    int32_t Type = 0;  // kept for the scripts

    // "artrp" for type 2, else "artch".
    static std::string GetArtVariantName(int32_t type) { return type == 2 ? "artrp" : "artch"; }
};
