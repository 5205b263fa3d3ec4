#include "client/scene/SceneSchedulerNative.h"
