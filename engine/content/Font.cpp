#include "engine/content/Font.h"
