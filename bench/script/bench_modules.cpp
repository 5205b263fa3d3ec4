// Modules for the benchmarks, in their own file so that neither side of a
// pair can see their type and turn the virtual calls into direct ones.
#include <memory>

#include "client/script/GameModule/GameModule.h"

namespace {
struct EmptyModule : GameModule {};
}  // namespace

std::unique_ptr<GameModule> MakeEmptyModule() { return std::make_unique<EmptyModule>(); }
