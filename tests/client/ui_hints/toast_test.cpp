/*
 * Checks two kinds of on-screen messages by stepping time and reading a log of their callbacks.
 * The toast host shows clones of a template in a limited number of slots, lets further requests
 * wait, and takes hidden clones back for reuse. The tip shows one text and ends when its animation
 * stops or FinishEvent is called, and then hides, destroys or keeps its object as configured.
 * Toast events go to a C++ vector unless a script replaces the callbacks; the tip's callbacks are
 * Lua functions that write to the call log.
 */
#include <string>
#include <vector>

#include "HintsFixture.h"
#include "client/ui/UITools.h"
#include "engine/content/AnimationClip.h"
#include "engine/ui/Graphic.h"

namespace {

using engine::GameObject;

// The template is inactive and scaled by 2, so a clone that ends up active at scale 1 proves that
// the host sets both.
constexpr const char* kToastItem = R"({"format": "krel-template", "version": 1, "root": {
  "id": 1, "name": "ToastItem", "active": false, "transform": {"type": "RectTransform", "id": 2,
  "scale": [2, 2, 2]}, "components": [{"type": "Label", "id": 3}]}})";

class ToastTest : public hints::HintsFixture {
protected:
    void SetUp() override {
        HintsFixture::SetUp();
        item = engine::Prototype::Load(kToastItem);
        ASSERT_TRUE(item);
        host = GameObject::CreateWith<engine::RectTransform>("Toasts")->AddComponent<UIReplaceDisplayItem>();
        // The host gets a raw pointer; the item member holds the template for as long as the test
        // runs.
        host->Prefab = item.get();
        // Three slots; an item stays for 2 s, but may give way to a waiting request once it has
        // stood for 0.5 s.
        host->MaxCount = 3;
        host->RemainSeconds = 2;
        host->MinSeconds = 0.5f;
        host->OnShowNext = [this](GameObject* go) { events.push_back("show " + Name(go)); };
        host->OnHide = [this](GameObject* go) { events.push_back("hide " + Name(go)); };
    }
    // Items are numbered as first made.
    std::string Name(GameObject* go) {
        // Clones are told apart by address, so a reused one keeps its number, and "show 0" twice
        // means the same object was shown twice.
        for (size_t i = 0; i < made.size(); ++i)
            if (made[i] == go) return std::to_string(i);
        made.push_back(go);
        return std::to_string(made.size() - 1);
    }
    std::vector<std::string> Visible() {
        std::vector<std::string> out;
        // Records stand in the order of showing, oldest first, which makes the result an order
        // check as well.
        for (const auto& r : host->records()) out.push_back(Name(r.ItemGo.Get()));
        return out;
    }
    std::shared_ptr<GameObject> item;
    UIReplaceDisplayItem* host = nullptr;
    std::vector<std::string> events;
    std::vector<GameObject*> made;
};

using Names = std::vector<std::string>;

TEST_F(ToastTest, FullSlotsGiveWayOldestFirstAfterTheMinimumAndItemsAreReused) {
    host->AddOne();
    Step(0.125);
    host->AddOne();
    Step(0.125);
    // The clock stands at 0.25 here: the first of these takes the last free slot, the other two
    // have to wait.
    for (int i = 0; i < 3; ++i) host->AddOne();
    EXPECT_EQ(Visible(), (Names{"0", "1", "2"}));
    EXPECT_EQ(host->waitCount(), 2);
    for (GameObject* go : made) {
        EXPECT_TRUE(go->activeSelf());
        EXPECT_EQ(go->transform()->parent(), host->transform());
        EXPECT_EQ(go->transform()->localScale(), engine::Vector3(1, 1, 1));
    }
    // Item 0 appeared at 0: at 0.5 it gives way to the fourth, item 1 at 0.625 to the fifth.
    Step(0.125);
    EXPECT_EQ(Visible(), (Names{"0", "1", "2"}));
    Step(0.125);
    // At 0.5 item 0 is hidden and at once used again for the fourth request, so its number moves
    // from the front to the back.
    EXPECT_EQ(Visible(), (Names{"1", "2", "0"}));
    Step(0.125);
    EXPECT_EQ(Visible(), (Names{"2", "0", "1"}));
    EXPECT_EQ(host->waitCount(), 0);
    // Hidden items came back: three were ever made, the last shown is drawn on top.
    EXPECT_EQ(host->transform()->childCount(), 3);
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(host->transform()->GetChild(2)->gameObject(), made[1]);
    EXPECT_EQ(events, (Names{"show 0", "show 1", "show 2", "hide 0", "show 0", "hide 1", "show 1"}));

    // The early-replaced items get no time-out of their first showing: item 2 (shown at 0.25) goes first, near 2.25.
    events.clear();
    Step(0.125, 13);  // 2.25
    EXPECT_EQ(events, Names{});
    // At 2.25 item 2 has stood for exactly 2 s and is still shown; by 2.5 it must be gone. Item 0,
    // shown again at 0.5, only just reaches its 2 s then and must still be there.
    Step(0.125, 2);
    EXPECT_EQ(events, (Names{"hide 2"}));
    EXPECT_EQ(Visible(), (Names{"0", "1"}));
    EXPECT_FALSE(made[2]->activeSelf());
    EXPECT_EQ(host->cachedCount(), 1u);
    Step(0.125, 3);
    EXPECT_EQ(events, (Names{"hide 2", "hide 0", "hide 1"}));
    EXPECT_EQ(host->cachedCount(), 3u);
    // Another 2.5 s would bring out a time-out left over for an item that is already hidden.
    Step(0.125, 20);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ToastTest, ForceHideShowsAWaitingOneAndIgnoresOthers) {
    for (int i = 0; i < 4; ++i) host->AddOne();
    GameObject* stranger = GameObject::Create("stranger");
    // An object of another kind, null and the template itself are not among the shown items, so
    // neither the slots nor the queue may change.
    host->ForceHide(stranger);
    host->ForceHide(nullptr);
    host->ForceHide(item.get());
    EXPECT_EQ(Visible(), (Names{"0", "1", "2"}));
    EXPECT_EQ(host->waitCount(), 1);
    // No time has passed, so this hide does not wait for the 0.5 s minimum. The freed slot goes to
    // the waiting request at once, and that takes the clone just hidden.
    host->ForceHide(made[1]);
    EXPECT_EQ(Visible(), (Names{"0", "2", "1"}));
    EXPECT_EQ(events.back(), "show 1");
    host->ForceHide(made[1]);
    // The clone is already hidden by the call before, so this one has no effect.
    host->ForceHide(made[1]);
    EXPECT_EQ(Visible(), (Names{"0", "2"}));

    // Without a template requests only count; a destroyed cached item is not shown again.
    engine::Object::DestroyImmediate(made[1]);
    host->Prefab = nullptr;
    // With no template, new requests can use hidden clones only. These two hides supply them, and
    // the next two requests take both, passing over the destroyed one.
    host->ForceHide(made[0]);
    host->ForceHide(made[2]);
    host->AddOne();
    host->AddOne();
    EXPECT_EQ(Visible(), (Names{"0", "2"}));
    EXPECT_EQ(host->waitCount(), 0);
    // Only two of the three slots are taken, yet the request waits, as there is neither a hidden
    // clone nor a template to make one from.
    host->AddOne();
    EXPECT_EQ(host->waitCount(), 1);
    // In these 3.75 s both shown items pass their 2 s while a request is waiting and Prefab is
    // null; the frames only have to run through.
    Step(0.125, 30);
}

TEST_F(ToastTest, ScriptCallbacksGetTheItemAndMayHideItOrFail) {
    L().Set("toasts", host);
    // Hiding from inside the show callback changes the records while AddOne is still at work; the
    // hid flag limits that to the first item. One callback is set as a plain function and the
    // other through KrelBase.Action_GameObject, so both forms are covered.
    L().DoString(R"lua(
        toasts.OnShowNext = function(go) note("show " .. go.name) if go.name == "ToastItem(Clone)" and not hid then
          hid = true toasts:ForceHide(go) end end
        toasts.OnHide = KrelBase.Action_GameObject(function(go) note("hide " .. go.name) end)
        toasts.MaxCount = 2
        toasts:AddOne() toasts:AddOne()
    )lua");
    // The first item was hidden by its own show callback, and the next request took its place.
    EXPECT_EQ(Calls(), "show ToastItem(Clone);hide ToastItem(Clone);show ToastItem(Clone)");
    EXPECT_EQ(host->records().size(), 1u);
    EXPECT_EQ(Run("return tostring(toasts.MaxCount) .. ' ' .. tostring(toasts.RemainSeconds) .. ' ' .. "
                  "tostring(toasts.Prefab ~= nil) .. ' ' .. type(toasts.OnShowNext)"),
              "2 2 true userdata");

    L().DoString("toasts.OnShowNext = function(go) error('show broke') end");
    // One slot of two is taken, so the first request fills the other and the second waits. The
    // error in the callback does not undo the showing.
    host->AddOne();
    host->AddOne();
    EXPECT_EQ(host->records().size(), 2u);
    EXPECT_GE(ErrorLines("show broke"), 1);
}

class TipTest : public hints::HintsFixture {
protected:
    void Build(bool withAnimation, CompleteEventTypeEnum type) {
        root = GameObject::CreateWith<engine::RectTransform>("Tip");
        // The object stays inactive until all fields are set, so whatever the tip does on
        // activation finds its parts. The scale of 3 and the background offset of 7 are there to
        // be reset.
        root->SetActive(false);
        root->transform()->SetLocalScale({3, 3, 3});
        auto child = [&](const char* name) {
            GameObject* go = GameObject::CreateWith<engine::RectTransform>(name);
            go->transform()->SetParent(root->transform(), false);
            return go;
        };
        bg = child("BG")->AddComponent<engine::Image>();
        bg->transform()->SetLocalPosition({7, 7, 0});
        text = child("Text")->AddComponent<engine::Label>();
        icon = child("Icon")->AddComponent<engine::Image>();
        task = child("Task")->AddComponent<engine::Image>();
        tip = root->AddComponent<UI_MessageInfo_Update>();
        tip->m_Image_BG = bg;
        tip->m_Text = text;
        tip->m_ImageIcon = icon;
        tip->m_ImageTask = task;
        tip->m_CompleteType = type;
        if (withAnimation) {
            auto* animation = root->AddComponent<engine::Animation>();
            std::string error;
            // A clip with nothing but a length is enough: it moves no object, but plays for 1 s
            // and then stops.
            auto clip = engine::AnimationClip::Parse(nlohmann::json{{"length", 1.0}}, error);
            ASSERT_TRUE(clip) << error;
            clip->SetName("pop");
            animation->SetClips({engine::AssetHandle<engine::AnimationClip>(clip)});
            tip->m_ani = animation;
        }
        root->SetActive(true);
        tip->SetCompleteFunc(Fn("function() note('done') end"));
    }
    GameObject* root = nullptr;
    engine::Image* bg = nullptr;
    engine::Label* text = nullptr;
    engine::Image* icon = nullptr;
    engine::Image* task = nullptr;
    UI_MessageInfo_Update* tip = nullptr;
};

TEST_F(TipTest, EndsWhenItsAnimationStopsAsConfigured) {
    struct Case {
        CompleteEventTypeEnum type;
        bool activeAfter;
        bool aliveAfter;
    };
    // Hide leaves the object alive but inactive, Destory removes it, None leaves it active. For
    // Destory the activeAfter value is never compared, since the reference is empty by then.
    for (Case c : {Case{CompleteEventTypeEnum::Hide, false, true}, Case{CompleteEventTypeEnum::Destory, false, false},
                   Case{CompleteEventTypeEnum::None, true, true}}) {
        ResetCalls();
        Build(true, c.type);
        EXPECT_EQ(root->transform()->localScale(), engine::Vector3(1, 1, 1));
        EXPECT_FALSE(icon->gameObject()->activeSelf());
        // Hidden again first, so that the text call itself has to bring the tip back.
        root->SetActive(false);
        tip->SetMessageInfoText("Reward received");
        // The reference turns empty when the object is destroyed; the raw root pointer could not
        // tell.
        engine::Ref<GameObject> held(root);
        EXPECT_TRUE(root->activeSelf());
        EXPECT_EQ(text->text(), "Reward received");
        EXPECT_EQ(bg->transform()->localPosition(), engine::Vector3(0, 0, 0));
        EXPECT_TRUE(tip->m_ani->isPlaying());
        // 0.75 s lie inside the 1 s clip, so no end is due yet. The eight frames after that pass
        // it by far, and the log must still hold a single "done".
        Step(0.25, 3);
        EXPECT_EQ(Calls(), "");
        Step(0.25, 8);
        EXPECT_EQ(Calls(), "done") << int(c.type);
        EXPECT_EQ(bool(held), c.aliveAfter) << int(c.type);
        if (held) {
            EXPECT_EQ(held->activeSelf(), c.activeAfter) << int(c.type);
        }
        if (c.type == CompleteEventTypeEnum::None) {
            // Once per text, then again for the next one.
            tip->SetMessageInfoText("Again");
            Step(0.25, 8);
            EXPECT_EQ(Calls(), "done;done");
        }
        // The next round builds a new tip and overwrites root, so a surviving one is removed here.
        if (held) engine::Object::DestroyImmediate(held.Get());
    }
}

TEST_F(TipTest, WithoutAnAnimationOnlyFinishEventEndsItAndIconsFollowTheirNames) {
    Build(false, CompleteEventTypeEnum::Hide);
    tip->SetMessageInfoText("Stays");
    // Five seconds go by without an end, as there is no animation whose stop could trigger it.
    Step(0.5, 10);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(Calls(), "");
    tip->SetMessageInfoIcon("icon_gold");
    tip->SetMessageTaskIcon("");
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    EXPECT_FALSE(task->gameObject()->activeSelf());
    tip->SetMessageInfoIcon("");
    EXPECT_FALSE(icon->gameObject()->activeSelf());
    // No head image: nothing to do.
    tip->SetMessageHeadIcon("head");

    // From Lua, with a function that fails: logged, the tip still ends.
    L().Set("tip", tip);
    // The new complete function takes the place of the one from Build, so "done" is not noted, and
    // the button function is only handed over, not called.
    L().DoString("tip:SetMessageButton('x', function() note('button') end) "
                 "tip:SetCompleteFunc(function() error('tip broke') end) tip:FinishEvent()");
    // No frame runs in between, so FinishEvent hides the tip within the call, even though the
    // complete function failed.
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(Calls(), "");
    EXPECT_GE(ErrorLines("tip broke"), 1);
    EXPECT_EQ(Run("return tostring(tip.m_CompleteType == CompleteEventTypeEnum.Hide)"), "true");
}

}  // namespace
