#include "engine/content/Cubemap.h"
