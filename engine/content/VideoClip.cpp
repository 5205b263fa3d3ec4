#include "engine/content/VideoClip.h"
