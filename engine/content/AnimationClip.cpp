#include "engine/content/AnimationClip.h"
