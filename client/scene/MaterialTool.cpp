#include "client/scene/MaterialTool.h"

#include <string>

#include "engine/content/Resources.h"

engine::Material* MaterialTool::LoadFromResource(std::string_view name) {
    return engine::Resources::Load<engine::Material>("Material/" + std::string(name));
}
