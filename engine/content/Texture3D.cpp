#include "engine/content/Texture3D.h"
