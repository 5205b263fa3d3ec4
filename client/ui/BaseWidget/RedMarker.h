#pragma once
// The red-dot hint marker. Natively it only reports its life to the Lua
// module that decides whether the dot shows; a marker is known by a mark id
// and, for per-item markers, an extra id.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/lua/LuaFunction.h"

enum class RedMarkType : int32_t { Notice = 0, Number = 1 };

class RedMarker : public engine::Behaviour {
public:
    static constexpr const char* LuaMgrName = "RedHintMgr";

    RedMarkType markType = RedMarkType::Notice;
    int32_t markID = 0;  // 0: none
    bool dynamicMarkID = false;
    bool withExtID = false;
    std::optional<std::string> extID;
    engine::lua::LuaFunction customCallback;
    bool manuSetMarkID = false;
    bool manuSetExtID = false;

    bool Validate() const { return markID != 0 && (!withExtID || extID.has_value()); }
    void SetMarkID(int32_t id);
    void SetExtID(std::optional<std::string> ext);
    void SetExtID(int32_t id, std::optional<std::string> ext);
    void Click();
    void Clear();
    void Reset(bool force);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CallEnable();
    void DoDisable();
    engine::Routine DelayCallEnable();
    void Report(const char* function);

    engine::RoutineHandle wait_;
};

// The template type (idempotent).
void RegisterRedMarker();
