#include "client/script/Utility/LuaHelper.h"

#include <string>

#include "client/content/resource/Loader/ResourceModule.h"

namespace Tovrel {

bool LuaHelper::IsReviewMode() {
    std::string variant = KrelGame::Resource::ResourceModule::GetConfigVariantName();
    return !variant.empty() && (variant.find("review") != std::string::npos || variant.find("_sp") != std::string::npos);
}

}  // namespace Tovrel
