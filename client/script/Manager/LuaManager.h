#pragma once
// The owner of the one Lua state. Until the Lua host is built this keeps only
// whether a state is open; every call into Lua answers "no state".
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "client/script/Framework/Core/Manager.h"

// Arguments handed to Lua, and the results it gives back.
using LuaArgs = std::vector<std::any>;

class LuaManager : public Manager {
public:
    // Builds and starts the Lua side.
    virtual void InitStart();
    // Closes the state when there is one.
    virtual void Close();
    // Calls the global function of a dotted name; nullopt when there is no
    // state or no such function, or when the call fails.
    virtual std::optional<LuaArgs> CallFunction(const std::string& funcName, const LuaArgs& args);
    virtual void DoString(const std::string& cmd);
    virtual void LuaGC();

    bool HasState() const { return hasState_; }

protected:
    bool hasState_ = false;
};
