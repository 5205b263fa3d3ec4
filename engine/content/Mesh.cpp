#include "engine/content/Mesh.h"
