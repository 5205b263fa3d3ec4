/*
 * Fetches the camera module from the game manager by name, turning a missing manager, an
 * out_of_range lookup or a module of another type into null.
 */
#include "client/scene/Camera/CameraModuleLookup.h"

#include <stdexcept>

#include "client/scene/Camera/CameraModule.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Utility/LuaHelper.h"

CameraModule* FindCameraModule() {
    Tovrel::GameManager* gm = Tovrel::LuaHelper::GetGameManager();
    if (!gm) return nullptr;
    try {
        return dynamic_cast<CameraModule*>(gm->GetGameModule("CameraModule"));
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}
