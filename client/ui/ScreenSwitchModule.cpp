/*
 * Makes the interface camera both the watcher and the first camera to capture, followed by the
 * main camera.
 */
#include "client/ui/ScreenSwitchModule.h"

#include "client/ui/UIManager.h"

void ScreenSwitchModule::Start() {
    UIManager* ui = UIManager::GetInst();
    engine::Camera* cam = ui ? ui->UICamera() : nullptr;
    if (!cam || !m_ScreenSwitchBase) return;
    m_ScreenSwitchBase->SetWatchCamera(cam);
    m_ScreenSwitchBase->AddCamera(cam);
    m_ScreenSwitchBase->AddCamera(engine::Camera::main());
}
