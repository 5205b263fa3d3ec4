#include "engine/content/AudioMixer.h"
