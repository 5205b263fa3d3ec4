#include "engine/content/ObjectTemplate.h"
