#pragma once
// The built-in script library, loaded by LuaState::Start: event objects and
// the three beats, the value types (Vector2, Vector3, Vector4, Color,
// Quaternion, Rect), routine helpers, and `print` into the engine log.
#include <string_view>

namespace engine::lua {
std::string_view BaseLibrarySource();
// The same library compiled to LuaJIT bytecode when the engine was built (for
// the LuaJIT it was built with; a state that refuses it parses the source).
std::string_view BaseLibraryBytecode();
}
