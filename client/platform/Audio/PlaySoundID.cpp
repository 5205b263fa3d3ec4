/*
 * Plays the sound soundID when the button beside it is clicked or, without a button, whenever the
 * toggle changes, on or off. Start adds the listener and OnDestroy removes it from the same kind
 * of widget, which onToggle_ remembers. A listener_ of 0 means none is registered.
 */
#include "client/platform/Audio/PlaySoundID.h"

#include "client/platform/Audio/AudioManager.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

void PlaySoundID::Start() {
    if (listener_) return;
    // The callbacks hold a Ref, so one that fires after this component is destroyed does nothing.
    engine::Ref<PlaySoundID> self(this);
    if (auto* button = GetComponent<engine::Button>()) {
        listener_ = button->onClick().AddListener([self] {
            if (PlaySoundID* p = self.Get()) p->PlaySound();
        });
    } else if (auto* toggle = GetComponent<engine::Toggle>()) {
        onToggle_ = true;
        listener_ = toggle->onValueChanged().AddListener([self](bool) {
            if (PlaySoundID* p = self.Get()) p->PlaySound();
        });
    }
}

void PlaySoundID::OnDestroy() {
    if (!listener_) return;
    if (onToggle_) {
        if (auto* toggle = GetComponent<engine::Toggle>()) toggle->onValueChanged().RemoveListener(listener_);
    } else if (auto* button = GetComponent<engine::Button>()) {
        button->onClick().RemoveListener(listener_);
    }
    listener_ = 0;
}

void PlaySoundID::PlaySound() {
    if (AudioManager* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr))
        audio->Play(SoundType::SE, soundID);
}
