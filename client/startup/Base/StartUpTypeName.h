#pragma once
// Readable names of step and sub-step classes for ToString and log lines.
#include <string>
#include <typeindex>

namespace KrelGame::StartUp {

// "KrelGame.StartUp.SubStepLogo": namespaces joined with ".".
std::string TypeFullName(std::type_index type);
// "SubStepLogo": the class name without its namespaces.
std::string TypeShortName(std::type_index type);

}  // namespace KrelGame::StartUp
