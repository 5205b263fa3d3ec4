/*
 * Counts the users of the screen colour copy by kind and holds the engine's pictures while the sum
 * is above 0. Controllers change the counts and the copy feature reads them for each camera. The
 * shared instance is made on first use and sets the shader keyword at once.
 */
#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorManager.h"

#include "engine/render/Pictures.h"
#include "engine/ui/Renderers.h"

// The owning pointer is itself on the heap and is not freed, so the manager is not destroyed with
// the statics at exit.
std::unique_ptr<CopyColorManager>& CopyColorManager::Owned() {
    static std::unique_ptr<CopyColorManager>* owned = new std::unique_ptr<CopyColorManager>;
    return *owned;
}

CopyColorManager::CopyColorManager() {
    _Instance = this;
    ChangeKeyword();
}

CopyColorManager::~CopyColorManager() {
    if (holdingPictures_) engine::Pictures::Release();
    if (_Instance == this) _Instance = nullptr;
}

CopyColorManager& CopyColorManager::Instance() {
    if (!_Instance) Owned() = std::make_unique<CopyColorManager>();
    return *_Instance;
}

void CopyColorManager::SetEnabled(bool v) {
    _Enabled = v;
    ChangeKeyword();
}

// The keyword is the reverse of the switch. _Enabled starts false, so construction turns the
// keyword on.
void CopyColorManager::ChangeKeyword() { engine::ShaderGlobals::SetKeyword(kKeyword, !_Enabled); }

int32_t* CopyColorManager::Count(UserType type) {
    switch (type) {
        case UserType::UI: return &_UIUserCount;
        case UserType::FX: return &_FxUserCount;
        case UserType::Scene: return &_SceneUserCount;
    }
    return nullptr;
}

int32_t CopyColorManager::UserCount(UserType type) const {
    const int32_t* c = const_cast<CopyColorManager*>(this)->Count(type);
    return c ? *c : 0;
}

void CopyColorManager::Register(UserType type) {
    int32_t* c = Count(type);
    if (!c) return;
    ++*c;
    HoldPicturesFor();
}

void CopyColorManager::Unregister(UserType type) {
    int32_t* c = Count(type);
    // Never below 0: a negative count would read as needed.
    if (!c || *c <= 0) return;
    --*c;
    HoldPicturesFor();
}

// What is copied must be drawn: every frame draws its pixels while anybody uses the copy.
void CopyColorManager::HoldPicturesFor() {
    const bool need = _UIUserCount + _FxUserCount + _SceneUserCount > 0;
    // Acts on changes only: a sum going 0, 1, 2, 1, 0 makes one Hold and one Release.
    if (need && !holdingPictures_) engine::Pictures::Hold();
    if (!need && holdingPictures_) engine::Pictures::Release();
    holdingPictures_ = need;
}

void CopyColorManager::ResetForTests() { Owned().reset(); }
