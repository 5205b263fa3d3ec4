#include "engine/ui/Label.h"
#include "engine/ui/RichLabel.h"
