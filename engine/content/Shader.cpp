#include "engine/content/Shader.h"
