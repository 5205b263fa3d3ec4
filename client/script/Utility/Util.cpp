#include "client/script/Utility/Util.h"

#include <exception>

#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "engine/core/Log.h"

namespace Tovrel {

std::optional<LuaArgs> Util::CallMethod(const std::string& module, const std::string& func, const LuaArgs& args) {
    try {
        ::LuaManager* lua = AppFacade::Instance().GetManager<::LuaManager>(ManagerName::Lua);
        if (!lua) return std::nullopt;
        std::optional<LuaArgs> results = lua->CallFunction(module + "." + func, args);
        if (!results || results->empty()) return std::nullopt;
        return results;
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    } catch (...) {
        engine::Log::Exception(std::current_exception());
    }
    return std::nullopt;
}

}  // namespace Tovrel
