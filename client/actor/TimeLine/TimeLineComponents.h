#pragma once
// Registers the timeline for templates, scenes and copies, and the helper every command registers through: a
// command's window (`Start`, `End`) is read before its own fields.
#include <string>
#include <utility>

#include "client/actor/TimeLine/QuorlCmtBase.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterTimeLineComponents();

template <class T, class Decl>
bool RegisterTimeLineCommand(std::string name, Decl decl) {
    static_assert(std::is_base_of_v<KrelGame::QuorlCmtBase, T>);
    return engine::RegisterComponentFields<T>(std::move(name), [decl](auto& field, auto& c) {
        field("Start", c.Start);
        field("End", c.End);
        decl(field, c);
    });
}
