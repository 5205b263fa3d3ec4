#include "engine/content/CustomRenderTexture.h"
