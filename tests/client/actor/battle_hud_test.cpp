// Battle numbers and texts over packed item templates and digit sheets, on the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include "engine/ui/Layout.h"
#include <vector>

#include "HudFixture.h"
#include "client/actor/Battle/BattleTextPoolCtrl.h"
#include "client/actor/Battle/ImageNums.h"
#include "client/actor/Battle/TextHPValueCtrl.h"
#include "client/actor/Battle/UIImageText.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/startup/language/LanguageService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace krel::test {
namespace {

using namespace KrelGame::Battle;
using engine::GameObject;
using engine::RectTransform;

// Shows battle numbers and texts through C++ calls and scripts, then checks the stacks, digit
// images, tweens and pools that result. The fixture gives eight pool fields the same item template
// before registering them, and publishes the hud and the target to the scripts. A number joins its
// target's stack, moves the older ones up and aside, and leaves the stack when its time is over
// and it returns to its pool. Time advances in frames of 1/60 s, so release can be seen only after
// stepping.
constexpr double kFrame = 1.0 / 60;

class BattleHud : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        PreloadDigits();
        GameObject* item = ItemTemplate();
        ASSERT_NE(item, nullptr);
        hudObj = GameObject::CreateWith<RectTransform>("BattleHud");
        hud = hudObj->AddComponent<TextHPValueCtrl>();
        for (auto* field : {&hud->m_kTextDamage, &hud->m_kTextRecover, &hud->m_kTextCritical, &hud->m_kImgDefense,
                            &hud->m_kTextSkillDescribe, &hud->m_kTextSkill2, &hud->m_kTextBuffBenefit,
                            &hud->m_kTextBuffHarmful})
            *field = item;
        hud->oblique_offset_x = 7;
        // The template fields must be filled before this call, which sets up the pools from them.
        hud->SetPoolItemData();
        target = GameObject::Create("Target");
        target->transform()->SetPosition({1, 2, 0});
        manager->Lua()->Set("hud", hud);
        manager->Lua()->Set("target", target);
    }

    static BattleTextPoolCtrl* Ctrl(GameObject* item) { return item->GetComponent<BattleTextPoolCtrl>(); }
    static UIImageText* Digits(GameObject* item) { return Ctrl(item)->ImgText.Get(); }
    static RectTransform* Rect(GameObject* item) { return static_cast<RectTransform*>(item->transform()); }
    // The sprite names of the enabled digit images, in order; "-" for a disabled one.
    static std::string Shown(UIImageText* text) {
        // An enabled image without a sprite appears as "?", so a missing sprite cannot be mistaken
        // for a disabled image.
        std::string out;
        for (const auto& img : text->Images()) {
            if (!out.empty()) out += ",";
            out += !img->enabled() ? "-" : img->sprite() ? img->sprite()->name() : "?";
        }
        return out;
    }
    std::vector<GameObject*> Items() {
        std::vector<GameObject*> out;
        // Passing true includes inactive objects, so items waiting in a pool are listed too.
        // Callers that want shown items must test activeSelf themselves.
        for (auto* c : engine::GameObject::FindObjectsOfType<BattleTextPoolCtrl>(true)) out.push_back(c->gameObject());
        return out;
    }
    GameObject* Newest() {
        // A stack is ordered from oldest to newest, so the last entry is the latest number. Texts
        // that join no stack are not found this way, and an empty stack gives null.
        auto stack = hud->StackOf(target);
        return stack.empty() ? nullptr : stack.back();
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.2 s is 12 frames and 0.65 s is 39.
    void Seconds(double s) { Step(kFrame, int(s / kFrame + 0.5)); }

    GameObject* hudObj = nullptr;
    TextHPValueCtrl* hud = nullptr;
    GameObject* target = nullptr;
};

TEST_F(BattleHud, NumbersOnOneTargetStackUpAndAsideAndEachLeavesOneSecondAfterItCame) {
    hud->DisplayTextDamage(-120, target);
    GameObject* a = Newest();
    ASSERT_NE(a, nullptr);
    Seconds(0.2);
    hud->DisplayTextDamage(5, target);
    GameObject* b = Newest();
    // The tween is kept so that a later check can tell whether further numbers replaced it with a
    // new one.
    auto bumpA = hud->AnimationOf(a)->_up_tween;
    ASSERT_NE(bumpA, nullptr) << "the older one bumps when a newer one lands under it";
    Seconds(0.2);
    // The critical number comes between b and c, so the stack holds a, b, the critical one and c,
    // which makes the four entries asserted below.
    hud->DisplayTexCritical(9, target);  // another pool, the same target's stack
    hud->DisplayTextDamage(77, target);
    GameObject* c = Newest();
    ASSERT_EQ(hud->StackOf(target).size(), 4u);
    ASSERT_NE(c, b);

    const engine::Vector2 spawn = Rect(c)->anchoredPosition();
    EXPECT_NEAR(spawn.x, 1, 1e-4) << "the newest stays where it spawned";
    EXPECT_NEAR(spawn.y, 2, 1e-4);
    auto stack = hud->StackOf(target);
    // The index is unsigned, so the loop ends at 1 and i - 1 stays valid. The size of 4 was
    // asserted beforehand.
    for (size_t i = stack.size() - 1; i >= 1; --i) {
        const engine::Vector2 newer = Rect(stack[i])->anchoredPosition();
        const engine::Vector2 older = Rect(stack[i - 1])->anchoredPosition();
        EXPECT_NEAR(older.x - newer.x, 7, 1e-4) << i;
        // Half of both 30-high items plus a gap of 5 makes 35. With c at (1, 2), the critical
        // number stands at (8, 37), b at (15, 72) and a at (22, 107).
        EXPECT_NEAR(older.y - newer.y, 30 / 2.0 + 30 / 2.0 + 5, 1e-4) << i;
    }
    EXPECT_EQ(hud->AnimationOf(c)->_up_tween, nullptr) << "the newest only fades";
    EXPECT_NE(hud->AnimationOf(c)->_alpha_tween, nullptr);
    EXPECT_EQ(hud->AnimationOf(a)->_up_tween, bumpA) << "bumps once";
    EXPECT_EQ(static_cast<RectTransform*>(c->transform()->GetChild(0))->anchoredPosition().y, 0);

    // a came at 0, b at 0.2, c at 0.4: each goes 1 s after it was filled.
    Seconds(0.65);  // t = 1.05
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(hud->StackOf(target).size(), 3u) << "a left its stack";
    // This brings the time to 1.25 s: b is 1.05 s old and gone, while c is 0.85 s old and still
    // shown. The next 0.2 s takes c, and the critical number that came with it, past one second,
    // which empties the stack.
    Seconds(0.2);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(c->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(hud->StackOf(target).empty());
    EXPECT_EQ(a->transform()->parent(), hudObj->transform()) << "back in its pool";
}

TEST_F(BattleHud, DigitRowsUseTheChosenSetOnceAndDisableWhatTheyDoNotNeed) {
    hud->DisplayTextDamage(-120, target);
    GameObject* item = Newest();
    UIImageText* digits = Digits(item);
    EXPECT_EQ(Shown(digits), "n1,n2,n0");
    EXPECT_FLOAT_EQ(digits->RectTrans()->size().x, 64) << "three 20-wide digits, 2 apart";
    // The third digit starts after two digits and two gaps: 2 * (20 + 2) = 44.
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(digits->Images()[2]->transform())->offsetMin().x, 44);
    EXPECT_EQ(digits->ImgIcon->transform()->localScale(), engine::Vector3::zero) << "no icon on a plain number";

    Seconds(1.1);
    ASSERT_FALSE(item->activeSelf());
    auto gold = ImageNums::NewInst({"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9"});
    hud->DisplayTextDamageWithIcon(33, target, "sword", gold);
    // Getting the same item back matters here, because its row already owns three images and the
    // two-digit value must switch one off.
    ASSERT_EQ(Newest(), item) << "the pool reuses the item";
    EXPECT_EQ(Shown(digits), "g3,g3,-") << "the shorter value disables the surplus image";
    // Two digits and one gap: 2 * 20 + 2 = 42, so the disabled image adds no width.
    EXPECT_FLOAT_EQ(digits->RectTrans()->size().x, 42);
    engine::Image* icon = digits->ImgIcon.Get();
    EXPECT_EQ(icon->sprite()->name(), "sword");
    auto* iconRect = static_cast<RectTransform*>(icon->transform());
    EXPECT_FLOAT_EQ(iconRect->size().x, 16) << "native size";
    // With a width of 16, a left edge at -16 puts the icon's right edge at the start of the row.
    EXPECT_FLOAT_EQ(iconRect->offsetMin().x, -16) << "just left of the row";
    EXPECT_EQ(icon->transform()->localScale(), engine::Vector3::one);

    Seconds(1.1);
    hud->DisplayTextDamage(4, target);
    EXPECT_EQ(Shown(digits), "n4,-,-") << "the next plain number uses set 0";
    // The list holds the row's own set and the gold one; choosing a set for a number adds to the
    // list without replacing set 0.
    EXPECT_EQ(digits->imgNumsLst.size(), 2u);
    // A new instance with the same names is passed on purpose: sets are matched by content, not by
    // identity, or a reused item would grow its list with every icon number.
    hud->DisplayTextDamageWithIcon(8, target, "sword", ImageNums::NewInst({"g0", "g1", "g2", "g3", "g4", "g5", "g6",
                                                                          "g7", "g8", "g9"}));
    EXPECT_EQ(digits->imgNumsLst.size(), 2u) << "an equal set is not added twice";

    // Through the scripts: a character that is not a digit is logged and its image stays off.
    manager->Lua()->Set("digits", digits);
    // Emptying the log first ties the message found below to this one call.
    log->Clear();
    manager->Lua()->DoString("digits:SetValue('12a')");
    // The gold set was used last, yet a value set directly on the row is drawn with set 0 again.
    EXPECT_EQ(Shown(digits), "n1,n2,-");
    EXPECT_TRUE(log->Has("[UIImageText]not a digit in \"12a\""));
    manager->Lua()->DoString("digits:SetValue(5)");
    EXPECT_EQ(Shown(digits), "n5,-,-");
}

TEST_F(BattleHud, TheSmallestIntegersShowTheirDigits) {
    // The magnitude is one more than INT64_MAX, so it cannot be had by negating the signed value.
    // The digits must come from a wider or unsigned form.
    EXPECT_EQ(BattleTextPoolCtrl::AbsDecimal(INT64_MIN), "9223372036854775808");
    hud->DisplayTextDamage(INT32_MIN, target);
    // INT32_MIN has the magnitude 2147483648, so the row needs ten images, and the minus sign gets
    // none.
    EXPECT_EQ(Shown(Digits(Newest())), "n2,n1,n4,n7,n4,n8,n3,n6,n4,n8");
}

TEST_F(BattleHud, PausedItemsStayAndTextsOfTheOtherPoolsAreNeitherStackedNorBumped) {
    BattleTextPoolCtrl* text = hud->DisplayText(TextHPValueCtrl::kTextSkillDescribe, "fire", target, false, false);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textComponent->text(), "fire");
    EXPECT_FLOAT_EQ(text->DelayReleaseTime, 2) << "the template's own delay stays";
    text->PauseAnimation(true);
    // Ten seconds is well past the delay of 2 s, so the item survives only if pausing also holds
    // back its release.
    Seconds(10);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    text->PauseAnimation(false);
    // The pause came before any step, so the whole 2 s are still left on resuming: shown at 1.9 s,
    // gone at 2.1 s.
    Seconds(1.9);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(text->gameObject()->activeSelf());

    hud->DisplayImgDefense("shield", target);
    hud->DisplayTexSkillDescribe("about", target);
    hud->DisplayTexBuffBenefit("buff_key", target);
    hud->DisplayTexBuffHarmful("debuff_key", target);
    EXPECT_TRUE(hud->StackOf(target).empty());
    for (GameObject* o : Items()) {
        // No damage number is shown in this test, so every listed item, pooled ones included, must
        // be without an animation entry.
        EXPECT_EQ(hud->AnimationOf(o), nullptr) << "never animated";
    }
    // The expected text is asked from the same service, so the check does not depend on what the
    // language table holds for this key.
    const std::string expected = LanguageService::Instance().GetLanguageText("buff_key");
    bool found = false;
    for (GameObject* o : Items())
        found |= o->activeSelf() && Ctrl(o)->textComponent->text() == expected;
    EXPECT_TRUE(found) << "buff keys pass through the language service";
}

TEST_F(BattleHud, ResetForgetsStacksWhileShownItemsFinishAndDestroyingClearsThePools) {
    hud->DisplayTextDamage(1, target);
    GameObject* first = Newest();
    hud->ResetDamageOffset();
    EXPECT_EQ(hud->StackCount(), 0u);
    hud->DisplayTextDamage(2, target);
    EXPECT_EQ(hud->StackOf(target).size(), 1u) << "a new stack";
    // The second number would have bumped the first had they shared a stack. Its animation entry
    // outlives the reset, which is why it can still be read and can still finish.
    EXPECT_EQ(hud->AnimationOf(first)->_up_tween, nullptr) << "the forgotten item is not moved";
    Seconds(1.05);
    EXPECT_FALSE(first->activeSelf()) << "shown items still finish";

    // A target destroyed while its items live: they still go back.
    hud->DisplayTexSkill2("slash", target);  // parented to the target
    hud->DisplayTextDamage(3, target);
    // The number is left in a stack whose target is gone, and the skill text was parented to that
    // target. The step after this has no check of its own: the release has to get through without
    // a live target.
    engine::Object::DestroyImmediate(target);
    Seconds(1.05);

    auto* pm = KrelGame::Resource::ResourceModule::GetPoolModule();
    // Proves that the pool exists before the hud is destroyed; otherwise the checks for missing
    // pools could pass without any clearing.
    ASSERT_TRUE(pm->CheckPoolExist(TextHPValueCtrl::kTextDamage));
    engine::Object::Destroy(hudObj);
    // Destroy is deferred, unlike DestroyImmediate above, so a frame has to run before the pools
    // are checked.
    Step(kFrame);
    for (const char* name : {TextHPValueCtrl::kTextDamage, TextHPValueCtrl::kTextRecover, TextHPValueCtrl::kTextBuffHarmful})
        EXPECT_FALSE(pm->CheckPoolExist(name)) << name;
}

TEST_F(BattleHud, ScriptsReachTheMembersAndAnUnknownPoolFailsTheCall) {
    // pcall takes the bare function, so hud is passed as the first argument by hand. select(2,
    // ...) then yields the error, which must name the unknown pool.
    EXPECT_EQ(Run("return tostring(select(2, pcall(hud.DisplayText, hud, 'Nope', 'x', target, false, false)))")
                  .find("Nope") != std::string::npos,
              true);
    Run("hud:DisplayTextDamage(-45, target)");
    UIImageText* digits = Digits(Newest());
    EXPECT_EQ(Shown(digits), "n4,n5");
    EXPECT_EQ(Run("local c = hud:DisplayText('Text_SkillDescribe', 'hi', target, false, false) "
                  "c:PauseAnimation(true) return c.DelayReleaseTime"),
              "2");
    // SetNumSprite counts digits from 0 while Lua tables count from 1, so digit 3 matches the
    // fourth table entry. Equal sets must also give equal hash codes.
    EXPECT_EQ(Run("local n = ImageNums.NewInst() n:SetNumSprite(3, 'x') "
                  "local m = ImageNums.NewInst({'', '', '', 'x', '', '', '', '', '', ''}) "
                  "return tostring(n:Equals(m) and n:GetHashCode() == m:GetHashCode() and #n.spriteNames == 10)"),
              "true");
    const char* members[] = {"SetPoolItemData", "AddPool", "DisplayText", "DisplaySprite", "DisplayTextDamage",
                             "DisplayTextDamageWithIcon", "DisplayTextRecover", "DisplayTexCritical",
                             "DisplayImgDefense", "DisplayTexSkillDescribe", "DisplayTexSkill2",
                             "DisplayTexBuffBenefit", "DisplayTexBuffHarmful", "ResetDamageOffset", "OnDestroy"};
    for (const char* m : members) EXPECT_EQ(Run(std::string("return type(hud.") + m + ")"), "function") << m;
    Run("hud.txt_space = 9 hud.oblique_offset_x = 3 hud.number_offset_x = 2");
    EXPECT_FLOAT_EQ(hud->txt_space, 9);
    EXPECT_FLOAT_EQ(hud->number_offset_x, 2);
    EXPECT_EQ(Run("return tostring(hud.m_kTextDamage ~= nil and hud.alpha_delaytime > 0.44)"), "true");
    // The text shown in between joined no stack, so the newest entry is still the -45 item whose
    // row is held in digits.
    manager->Lua()->Set("item", Ctrl(Newest()));
    for (const char* m : {"SetValue", "SetSprite", "SetImageNum", "SetImageNumIcon", "SetTextSprites", "PauseAnimation"})
        EXPECT_EQ(Run(std::string("return type(item.") + m + ")"), "function") << m;
    EXPECT_EQ(Run("return tostring(item.ImgText ~= nil and item.textComponent ~= nil)"), "true");
    // The set is handed over before the number, since SetImageNum draws with the set chosen by
    // then: 12 becomes g1,g2.
    Run("item:SetTextSprites(ImageNums.NewInst({'g0','g1','g2','g3','g4','g5','g6','g7','g8','g9'})) item:SetImageNum(12)");
    EXPECT_EQ(Shown(digits), "g1,g2") << "the item hands the set to its digit row";
}

}  // namespace
}  // namespace krel::test
