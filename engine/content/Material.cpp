#include "engine/content/Material.h"
