#pragma once
// The client constants chunk that runs before "Main.lua".
#include <string>

class LuaDefine {
public:
    static std::string SetClientConst();
};
