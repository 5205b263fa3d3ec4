#pragma once
// Hosts the login's frame-driven routines; no behaviour of its own.
#include "engine/core/GameObject.h"  // before Behaviour.h: it completes the component templates
#include "engine/core/Behaviour.h"

namespace KrelGame::StartUp::Login {

class LoginBehaviour : public engine::Behaviour {};

}  // namespace KrelGame::StartUp::Login
