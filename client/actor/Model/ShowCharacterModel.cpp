#include "client/actor/Model/ShowCharacterModel.h"

ShowCharacterModel* ShowCharacterModel::GetInst() {
    if (!m_instance) m_instance.reset(new ShowCharacterModel());
    return m_instance.get();
}
