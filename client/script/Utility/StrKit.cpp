#include "client/script/Utility/StrKit.h"

std::string& StrKit::StrBuilder() {
    static std::string builder = [] {
        std::string s;
        s.reserve(512);
        return s;
    }();
    return builder;
}
