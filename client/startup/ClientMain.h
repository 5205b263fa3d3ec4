#pragma once
// The client's start, called once by krel-client before the first frame.

namespace KrelGame {

void ClientMain();

}  // namespace KrelGame
