#pragma once
// The package customisation component.
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace PackageCustomSystem {

class PackageCustomCfgMgr : public engine::Behaviour {
public:
    // Made on first use, kept across scene loads.
    static PackageCustomCfgMgr* GetInst();

    // Starts loading the login background and logo into the login-texture map.
    void PreloadLoginImage();
    // True when every entry of the login-texture map is loaded (true when empty).
    bool CheckPreloadReady() const;
    // The splash-screen copyright notice of the customisation file; empty
    // until the customisation is read.
    static std::string SplashCopyRight() { return {}; }

protected:
    // Texture name -> loaded.
    std::map<std::string, bool> loginTextures_;

private:
    static inline engine::Ref<PackageCustomCfgMgr> m_inst;
};

}  // namespace PackageCustomSystem
