#include "engine/content/WebCamTexture.h"
