// The button sound components and the sound manager as the scripts see it.
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "client/platform/Audio/PlaySoundID.h"
#include "client/platform/Audio/SoundID.h"
#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Widgets.h"

namespace audiotest {
namespace {

class AudioTest : public AudioFixture {
protected:
    // Collects the ids of the SE sources still active, in the order the manager lists them. The
    // tests compare this list directly, so both start order and duplicates count.
    std::vector<int32_t> PlayedIds() {
        std::vector<int32_t> ids;
        for (AudioSource* s : audio->GetAcitveAudioSourcesByType(SoundType::SE)) ids.push_back(audio->GetPlayingInfo(s)->Id);
        return ids;
    }
    // Prefixes "return" and reads only the first result. The expression must yield at least one
    // value, because indexing an empty result list would be undefined.
    engine::lua::LuaValue Eval(const std::string& expr) { return manager->Lua()->DoStringResults("return " + expr)[0]; }
};

TEST_F(AudioTest, SoundIdsDefaultTo201AndReadTheirTemplateField) {
    RegisterAudioComponents();
    RegisterAudioComponents();  // a second registration is harmless
    auto* go = engine::GameObject::Create("Button");
    // Both components start from the same default, 201, so the template below uses two different
    // ids, 305 and 202, to show that each field lands in its own component.
    EXPECT_EQ(go->AddComponent<SoundID>()->soundID, 201);
    EXPECT_EQ(go->AddComponent<PlaySoundID>()->soundID, 201);
    auto proto = engine::Prototype::Load(
        R"({"format":"krel-template","version":1,"root":{"name":"Btn","components":[
            {"type":"SoundID","fields":{"soundID":305}},{"type":"PlaySoundID","fields":{"soundID":202}}]}})");
    ASSERT_NE(proto, nullptr);
    ASSERT_NE(proto->GetComponent<SoundID>(), nullptr);
    EXPECT_EQ(proto->GetComponent<SoundID>()->soundID, 305);
    EXPECT_EQ(proto->GetComponent<PlaySoundID>()->soundID, 202);
}

TEST_F(AudioTest, PlaySoundIdPlaysOnEachClickOrToggleChange) {
    Start();
    auto* button = engine::GameObject::Create("Btn");
    button->AddComponent<engine::Button>();
    button->AddComponent<PlaySoundID>()->soundID = 202;
    auto* toggle = engine::GameObject::Create("Tgl");
    auto* t = toggle->AddComponent<engine::Toggle>();
    // The id is left at its default here, so the toggle is expected to play 201 while the button
    // plays the 202 set above.
    toggle->AddComponent<PlaySoundID>();
    Frames(1);  // the hooks are made at start
    button->GetComponent<engine::Button>()->Press();
    // Inverting the current state guarantees a real change, whatever state the toggle starts in.
    t->SetIsOn(!t->isOn());
    EXPECT_EQ(PlayedIds(), (std::vector<int32_t>{202, 201}));
    // Destroyed, it plays no more.
    engine::Object::DestroyImmediate(button->GetComponent<PlaySoundID>());
    // No frame has run since the first press, so the two earlier sounds are still listed. A third
    // entry could come only from this press.
    button->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(PlayedIds().size(), 2u);
}

TEST_F(AudioTest, TheScriptsReachTheManagersMembersAndProperties) {
    Start();
    manager->Lua()->SetValue("audio", engine::lua::LuaValue(audio));
    // A name missing from the binding would read as nil, so its type would not be "function". The
    // failing name is appended to the message.
    for (const char* member : {"Init", "Clear", "Play", "Stop", "StopBGM", "Pause", "UnPause", "SetBgmVolume",
                               "SetSEVolume", "GetAcitveAudioSourcesByType", "FadeBGMTo", "FadeLogicVolume",
                               "SetAudioListenerPosCameraModule", "SetAudioListenerPos"})
        EXPECT_EQ(Eval(std::string("type(audio.") + member + ")").ToString(), "function") << member;
    EXPECT_TRUE(Eval("SoundType.BGM == 0 and SoundType.SE == 1 and SoundType.Skill == 2 and SoundType.System == 3 "
                     "and SoundType.Voice == 4")
                    .ToBool());
    manager->Lua()->DoString("audio:SetSEVolume(0.5) audio:SetBgmVolume(0.25) audio.SkillVolume = 0.75");
    EXPECT_EQ(Eval("audio.SEVolume").ToNumber(), 0.5);
    EXPECT_EQ(Eval("audio.BgmVolume").ToNumber(), 0.25);
    EXPECT_EQ(Eval("audio.SkillVolume").ToNumber(), 0.75);
    // pcall answers false first when the assignment raises an error, and Eval reads only that
    // first value.
    EXPECT_FALSE(Eval("pcall(function() audio.SEVolume = 1 end)").ToBool()) << "read-only";
    EXPECT_TRUE(Eval("AudioManager.CameraModuleMode").ToBool());
    manager->Lua()->DoString("AudioManager.CameraModuleMode = false");
    EXPECT_FALSE(AudioManager::CameraModuleMode);
    // The names are assigned without "local", so they are globals that the later Eval chunks can
    // still read. The id 999 gives nil instead of an error, and Stop accepts nil.
    manager->Lua()->DoString(R"(
        src = audio:Play(SoundType.SE, 202)
        near = audio:Play(SoundType.SE, 201, Vector3.New(1, 2, 3), 10)
        none = audio:Play(SoundType.SE, 999)
        list = audio:GetAcitveAudioSourcesByType(SoundType.SE)
        audio:FadeLogicVolume(src, 0.5, 1)
        audio:Pause(src)
        paused = not src.isPlaying
        audio:Stop(near)
        audio:Stop(nil)
        done = false
        audio:FadeBGMTo(0.5, true, function() done = true end))");
    // No frame is stepped after the chunk, so the fade's callback must already have run inside the
    // FadeBGMTo call. The list was taken before Stop and holds the 202 and 201 sources.
    EXPECT_TRUE(Eval("src ~= nil and none == nil and #list == 2 and paused and done").ToBool());
    // The fade to 0.5 is multiplied by the SEVolume of 0.5 set earlier: 0.5 x 0.5 = 0.25.
    EXPECT_EQ(Eval("src.volume").ToNumber(), 0.25) << "unit volume x SEVolume";
    // Two sources were started and one was stopped. The paused one still counts as active.
    EXPECT_EQ(audio->ActiveCount(), 1u);
}

}  // namespace
}  // namespace audiotest
