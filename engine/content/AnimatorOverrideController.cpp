#include "engine/content/AnimatorOverrideController.h"
