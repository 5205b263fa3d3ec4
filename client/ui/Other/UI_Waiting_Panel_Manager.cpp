#include "client/ui/Other/UI_Waiting_Panel_Manager.h"

UI_Waiting_Panel_Manager* UI_Waiting_Panel_Manager::GetInstance() {
    if (!m_instance) m_instance.reset(new UI_Waiting_Panel_Manager());
    return m_instance.get();
}

void UI_Waiting_Panel_Manager::ClosedUI() { m_instance.reset(); }
