#include "engine/content/JsonAsset.h"
