#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"

namespace PackageCustomSystem {

PackageCustomCfgMgr* PackageCustomCfgMgr::GetInst() {
    if (!m_inst) {
        m_inst = engine::FindObjectOfType<PackageCustomCfgMgr>();
        if (!m_inst) {
            engine::GameObject* go = engine::GameObject::Create("PackageCustomCfgMgr");
            engine::DontDestroyOnLoad(go);
            m_inst = go->AddComponent<PackageCustomCfgMgr>();
        }
    }
    return m_inst.Get();
}

void PackageCustomCfgMgr::PreloadLoginImage() {}

bool PackageCustomCfgMgr::CheckPreloadReady() const {
    for (auto& [name, loaded] : loginTextures_)
        if (!loaded) return false;
    return true;
}

}  // namespace PackageCustomSystem
