#pragma once
// Shared text helpers.
#include <string>

class StrKit {
public:
    // One shared builder (capacity 512); callers clear it before use.
    static std::string& StrBuilder();
};
