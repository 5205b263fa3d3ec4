#pragma once
// The push-notification wrapper.

class KrelPusherAction {
public:
    static KrelPusherAction* Instance();

    void OnAppStart();
    void OnAppPause(bool isPaused);
    void OnAppQuit();
};
