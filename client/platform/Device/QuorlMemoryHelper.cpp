#include "client/platform/Device/QuorlMemoryHelper.h"

#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/LuaManager.h"
#include "engine/core/Profiler.h"
#include "engine/core/SystemInfo.h"

float QuorlMemoryHelper::TotalAllocMemory() { return float(engine::Profiler::GetTotalReservedMemoryLong()); }

float QuorlMemoryHelper::TotalUsedMemory() { return float(engine::Profiler::GetTotalAllocatedMemoryLong()); }

float QuorlMemoryHelper::MonoAllocMemory() {
    auto* manager = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    engine::lua::LuaState* lua = manager ? manager->Lua() : nullptr;
    return lua ? float(lua->MemoryBytes()) : 0.0f;
}

float QuorlMemoryHelper::MonoUsedMemory() { return MonoAllocMemory(); }

float QuorlMemoryHelper::GetDeviceMemory() { return float(engine::SystemInfo::systemMemorySize()); }
