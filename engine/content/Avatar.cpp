#include "engine/content/Avatar.h"
