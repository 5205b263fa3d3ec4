#pragma once
// Writes live object trees as template and scene documents (the format of TemplateReader.h), for the packer's
// round trips and for tools. Every object, transform and component gets an id; references inside the written
// trees become {"ref": id}, references outside them are written as null with a warning logged. A component whose
// type is not registered cannot be written: TemplateError.
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

class TemplateWriter {
public:
    static nlohmann::json WriteTemplate(const GameObject* root);
    static nlohmann::json WriteScene(const std::vector<GameObject*>& roots, std::string_view name = {});
};

}  // namespace engine
