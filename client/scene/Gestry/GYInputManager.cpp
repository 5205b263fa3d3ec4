#include "client/scene/Gestry/GYInputManager.h"
