#include "client/scene/Camera/CameraModule.h"

CameraModule* CameraModule::Instance() {
    static CameraModule instance;
    return &instance;
}
