#include "client/ui/Other/UI_FadeInOut_Manager.h"

UI_FadeInOut_Manager* UI_FadeInOut_Manager::GetInst() {
    if (!m_instance) m_instance.reset(new UI_FadeInOut_Manager());
    return m_instance.get();
}

void UI_FadeInOut_Manager::CloseUI() { m_instance.reset(); }
