#pragma once
// The tutorial overlay's guide: finds an element of another screen by its object path once it exists and shows,
// copies its screen rectangle onto a proxy, cuts a hole there (hollow mask or focus circle), places an arrow beside
// it, forwards the tap on the hole to the element, and reports finding, time-outs, forwarded events and any tap to
// the scripts. Searches and waits run on the game manager's object, so that hiding the overlay does not stop them.
#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/BaseWidget/EventForward.h"
#include "client/ui/UIScript/Tutorial/HollowOutMask.h"
#include "client/ui/UIScript/Tutorial/TutorialCircle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

enum class ElementSide : int32_t {
    Top = 0,
    RightTop = 1,
    Right = 2,
    RightBottom = 3,
    Bottom = 4,
    LeftBottom = 5,
    Left = 6,
    LeftTop = 7,
};

class TutorialHelper : public engine::Behaviour {
public:
    engine::lua::LuaFunction FindAction;
    engine::lua::LuaFunction AnyClickAction;
    engine::lua::LuaFunction EventAction;
    // One poll of the searches, in real time.
    float m_Interval = 0.025f;
    std::string m_targetPath;
    engine::Ref<engine::RectTransform> m_transProxy;
    engine::Ref<engine::RectTransform> m_transBlock;
    engine::Ref<HollowOutMask> m_hollowMask;
    engine::Ref<TutorialCircle> Circle;
    engine::Ref<EventForward> m_forward;
    engine::Ref<engine::Transform> m_arrowParent;
    engine::Vector2 m_arrowOffset{35, 25};
    bool m_is2D = false;
    ElementSide m_arrowSide = ElementSide::Top;
    engine::Ref<engine::RectTransform> m_followTarget;
    bool m_needFollow = false;
    bool m_detect = false;

    void FindGameObject(const std::string& path, float waitTime, float timeout, bool ignoreActive);
    void Wait(float seconds, engine::lua::LuaFunction fn);
    void SetTarget(engine::RectTransform* target, bool hollowEvent);
    void ArrowFollow(ElementSide side);
    void ReleaseFollow();
    void ForwardEvent(engine::GameObject* target, EventForward::ForwardType type);
    void CoypBatch(const std::vector<std::string>& paths, engine::Transform* parent);

    engine::Vector3 GetArrowLocalPos(ElementSide side) const;
    engine::Vector2 GetBoundsOffset(ElementSide side) const;

    void Update() override;
    void OnDestroy() override;

    // The routine of the running search (empty when none).
    const engine::RoutineHandle& searchRoutine() const { return search_; }

private:
    static engine::Routine _FindTarget(engine::Ref<TutorialHelper> self, std::string path, float waitTime,
                                       float timeout, bool ignoreActive);
    static engine::Routine _Wait(float seconds, engine::lua::LuaFunction fn);
    // Counts one poll off the time-out; true (after telling the scripts) when it ran out.
    bool _CheckTimeout(float& remaining);
    void _MatchTargetSizeAndPosition(bool onlyPos);
    void _Set2DTarget(bool onlyPos);
    void _Set3DTarget(bool onlyPos);
    void _OnForwardSuccess();
    void _Copy2Tutorial(engine::GameObject* source, engine::Transform* parent);
    void CallFound(engine::GameObject* found);

    engine::RoutineHandle search_;
};

// Registers the guide and the tutorial's interface components for templates (once).
void RegisterTutorialComponents();
