#include "engine/content/SparseTexture.h"
