#include "client/ui/Other/UI_MessageBox_Manager.h"

UI_MessageBox_Manager* UI_MessageBox_Manager::GetInst(engine::GameObject*) {
    if (!m_instance) m_instance = std::make_unique<UI_MessageBox_Manager>();
    return m_instance.get();
}

void UI_MessageBox_Manager::ResetForTests() {
    m_instance.reset();
    isSilent = false;
}
