#pragma once
// The camera module as the game manager has it registered: controllers and
// timers reach it by name and do nothing before a game manager exists.
class CameraModule;

// Null without a game manager or without a camera module registered.
CameraModule* FindCameraModule();
