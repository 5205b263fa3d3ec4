#include "engine/content/AvatarMask.h"
