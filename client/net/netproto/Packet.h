#pragma once
// Every message class of the game protocol (namespace Packet), with the
// message ids Packet::ID.
#include "packet/global.pb.h"
#include "packet/login.pb.h"
#include "packet/ping.pb.h"
#include "packet/player.pb.h"
#include "packet/role.pb.h"
#include "packet/rpc.pb.h"
