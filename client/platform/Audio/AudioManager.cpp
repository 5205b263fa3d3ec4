#include "client/platform/Audio/AudioManager.h"
