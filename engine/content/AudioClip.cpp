#include "engine/content/AudioClip.h"
