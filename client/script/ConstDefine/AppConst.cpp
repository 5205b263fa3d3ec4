/*
 * Joins the framework's root path afresh from the engine's data path on each call.
 */
#include "client/script/ConstDefine/AppConst.h"

#include "engine/core/Application.h"

std::string AppConst::FrameworkRoot() { return engine::Application::dataPath() + "/Tovrel"; }
