#pragma once
// Marks a field shown in the editor's inspector; read nowhere at run time.
#include <string>

namespace KrelGame {

struct FieldChangeAttribute {
    std::string NotifyName;
    bool IsPublic = true;
};

}  // namespace KrelGame
