#pragma once
// Sub-step 4: the game login over the zone's game servers.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepGameLogin : public SubStepLoginBase {
public:
    GetServerUrls getGameServerUrls;
};

}  // namespace KrelGame::StartUp::Login
