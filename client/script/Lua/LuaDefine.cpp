#include "client/script/Lua/LuaDefine.h"

#include "client/startup/Client/DebugConfig.h"

std::string LuaDefine::SetClientConst() {
    std::string sb;
    sb += "MODULE_GAMECLIENT = true\n";
    // Peek without the "not initialize" warning: no debug switches simply means no GM view.
    const DebugConfig* debug = DebugConfig::Loaded();
    sb += debug && debug->gm_view_flag ? "GM_GAMECLIENT = true\n" : "GM_GAMECLIENT = false\n";
    sb += "GAMECLIENT_SDKMODE = true\n";
    sb += "VERSION_0_6_0_OR_NEWER = true\n";
    sb += "VERSION_0_7_0_OR_NEWER = true\n";
    sb += "VERSION_0_8_0_OR_NEWER = true\n";
    sb += "VERSION_0_9_0_OR_NEWER = true\n";
    return sb;
}
