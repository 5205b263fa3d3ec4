#include "client/script/Manager/LuaManager.h"

void LuaManager::InitStart() { hasState_ = true; }

void LuaManager::Close() { hasState_ = false; }

std::optional<LuaArgs> LuaManager::CallFunction(const std::string& funcName, const LuaArgs& args) {
    return std::nullopt;
}

void LuaManager::DoString(const std::string& cmd) {}

void LuaManager::LuaGC() {}
