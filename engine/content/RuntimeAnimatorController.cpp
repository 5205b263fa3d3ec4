#include "engine/content/RuntimeAnimatorController.h"
