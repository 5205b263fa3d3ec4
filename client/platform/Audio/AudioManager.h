#pragma once
// The sound manager (a framework manager under "AudioMgr").
#include "client/script/Framework/Core/Manager.h"

class AudioManager : public Manager {};
