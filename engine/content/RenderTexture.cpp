#include "engine/content/RenderTexture.h"

#include <algorithm>
