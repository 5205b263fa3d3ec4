#pragma once
// The game module that steps cut-scene timelines in its scaled-step hook.
#include "client/script/GameModule/GameModule.h"

class TimelineModule : public GameModule {};
