#include "engine/content/Texture.h"
