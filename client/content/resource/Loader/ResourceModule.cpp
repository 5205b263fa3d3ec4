#include "client/content/resource/Loader/ResourceModule.h"

namespace KrelGame::Resource {

engine::Routine ResourceModule::Reset() { co_return; }

}  // namespace KrelGame::Resource
