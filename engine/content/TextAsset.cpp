#include "engine/content/TextAsset.h"
