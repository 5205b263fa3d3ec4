/*
 * Registers the scroll-list types together with the functions that read and write their template
 * fields. The two pile-up lists share one pair of function templates, because they carry the same
 * fields. Pile-up spacing, cell sizes and the per-line count are read into a local first and reach
 * the component only if ListSupport accepts them. A reader and its writer have to use the same
 * field names, or a saved value would not be found on loading.
 */
#include "client/ui/ScrollRect/ListComponents.h"

#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/ui/ScrollRect/ListSupport.h"
#include "client/ui/ScrollRect/ListTwoComponents.h"
#include "client/ui/ScrollRect/UIWarpContent.h"
#include "client/ui/ScrollRect/UI_ScrollRectPileUp.h"
#include "client/ui/ScrollRect/UI_ScrollRectPileUpY.h"
#include "client/ui/ScrollRect/UI_ScrollRectSingleTab.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

#include <utility>

namespace {

// Works for a list type that has all these members under these names; a missing one shows up as a
// compile error where the template is instantiated for registration.
template <class L>
void ReadPileUp(L& c, const engine::FieldReader& f) {
    f.Read("prefab", c.prefab);
    f.Read("viewCount", c.viewCount);
    // Read into a copy, so a refused spacing never reaches the component: if space is (10, 0) and
    // the new value is refused, it stays (10, 0).
    engine::Vector2 space = c.space;
    f.Read("space", space);
    if (ListSupport::AcceptSize(space, "space", &c)) c.space = space;
    f.Read("preViewCount", c.preViewCount);
    f.Read("preViewScale", c.preViewScale);
    f.Read("preViewOffsetY", c.preViewOffsetY);
    f.Read("preViewSpace", c.preViewSpace);
    f.Read("preViewOffsetX", c.preViewOffsetX);
    f.Read("isOpenPreviewOffset", c.isOpenPreviewOffset);
    f.Read("isSymmetry", c.isSymmetry);
    f.Read("isIncreasing", c.isIncreasing);
}
// Writes the same eleven names that ReadPileUp reads, so a field added to one has to be added to
// the other.
template <class L>
void WritePileUp(const L& c, engine::FieldWriter& f) {
    f.Write("prefab", c.prefab);
    f.Write("viewCount", c.viewCount);
    f.Write("space", c.space);
    f.Write("preViewCount", c.preViewCount);
    f.Write("preViewScale", c.preViewScale);
    f.Write("preViewOffsetY", c.preViewOffsetY);
    f.Write("preViewSpace", c.preViewSpace);
    f.Write("preViewOffsetX", c.preViewOffsetX);
    f.Write("isOpenPreviewOffset", c.isOpenPreviewOffset);
    f.Write("isSymmetry", c.isSymmetry);
    f.Write("isIncreasing", c.isIncreasing);
}

}  // namespace

void RegisterScrollListComponents() {
    // Stands before the check below, so it runs on repeated calls too.
    RegisterScrollListTwoComponents();
    // One name stands for the whole group: if UIWarpContent is found, the pool control, the
    // pile-up lists and the single-tab list are taken as registered as well. Registering
    // UIWarpContent alone somewhere else first would leave those out.
    if (engine::ComponentRegistry::Instance().Find("UIWarpContent")) return;
    // Registered without a reader or writer, unlike the list types that follow.
    engine::RegisterComponent<KrelGame::Resource::PoolCtrl>("PoolCtrl");
    engine::RegisterComponent<UIWarpContent>(
        "UIWarpContent",
        [](UIWarpContent& c, const engine::FieldReader& f) {
            f.Read("deleteLastSpace", c.deleteLastSpace);
            f.Read("CanLerp", c.CanLerp);
            f.Read("arrangement", c.arrangement);
            f.Read("lerpType", c.lerpType);
            // Starts from the current count and is copied back only on acceptance. With maxPerLine
            // at 3 and a refused new value, the component keeps 3.
            int perLine = c.maxPerLine;
            f.Read("maxPerLine", perLine);
            if (ListSupport::AcceptPerLine(perLine, &c)) c.maxPerLine = perLine;
            // Pairs each field name with the address of its member, so that the four sizes go
            // through the same check one by one, and a refused cellHeight does not hold back a
            // good cellWidth. All pairs in the braces must have one type, so only a float member
            // can join this list.
            for (auto [name, field] : {std::pair{"cellWidth", &c.cellWidth}, std::pair{"cellHeight", &c.cellHeight},
                                       std::pair{"cellWidthSpace", &c.cellWidthSpace},
                                       std::pair{"cellHeightSpace", &c.cellHeightSpace}}) {
                float v = *field;
                // The name serves twice: as the key of the field and as the label handed to
                // AcceptSize.
                f.Read(name, v);
                if (ListSupport::AcceptSize(v, name, &c)) *field = v;
            }
            f.Read("padding", c.padding);
            f.Read("viewCount", c.viewCount);
            f.Read("autoCaculateViewCount", c.autoCaculateViewCount);
            f.Read("FixMaxCount", c.FixMaxCount);
            f.Read("visibleCount", c.visibleCount);
            f.Read("offsetForVisible", c.offsetForVisible);
            f.Read("scrollRect", c.scrollRect);
            f.Read("content", c.content);
            f.Read("goItemPrefab", c.goItemPrefab);
            f.Read("notIndexingAuto", c.notIndexingAuto);
            f.Read("ChangeItemSize", c.ChangeItemSize);
        },
        [](const UIWarpContent& c, engine::FieldWriter& f) {
            // Values are written as they stand, without the checks of the reader; they pass
            // through those when the template is read again.
            f.Write("deleteLastSpace", c.deleteLastSpace);
            f.Write("CanLerp", c.CanLerp);
            f.Write("arrangement", c.arrangement);
            f.Write("lerpType", c.lerpType);
            f.Write("maxPerLine", c.maxPerLine);
            f.Write("cellWidth", c.cellWidth);
            f.Write("cellHeight", c.cellHeight);
            f.Write("cellWidthSpace", c.cellWidthSpace);
            f.Write("cellHeightSpace", c.cellHeightSpace);
            f.Write("padding", c.padding);
            f.Write("viewCount", c.viewCount);
            f.Write("autoCaculateViewCount", c.autoCaculateViewCount);
            f.Write("FixMaxCount", c.FixMaxCount);
            f.Write("visibleCount", c.visibleCount);
            f.Write("offsetForVisible", c.offsetForVisible);
            f.Write("scrollRect", c.scrollRect);
            f.Write("content", c.content);
            f.Write("goItemPrefab", c.goItemPrefab);
            f.Write("notIndexingAuto", c.notIndexingAuto);
            f.Write("ChangeItemSize", c.ChangeItemSize);
        });
    // The type appears as the registered component and again in both function arguments, and all
    // three have to agree.
    engine::RegisterComponent<UI_ScrollRectPileUp>("UI_ScrollRectPileUp", &ReadPileUp<UI_ScrollRectPileUp>,
                                                   &WritePileUp<UI_ScrollRectPileUp>);
    engine::RegisterComponent<UI_ScrollRectPileUpY>("UI_ScrollRectPileUpY", &ReadPileUp<UI_ScrollRectPileUpY>,
                                                    &WritePileUp<UI_ScrollRectPileUpY>);
    engine::RegisterComponent<UI_ScrollRectSingleTab>(
        "UI_ScrollRectSingleTab",
        [](UI_ScrollRectSingleTab& c, const engine::FieldReader& f) {
            f.Read("title_prefab", c.title_prefab);
            f.Read("sub_title_prefab", c.sub_title_prefab);
            f.Read("space", c.space);
        },
        [](const UI_ScrollRectSingleTab& c, engine::FieldWriter& f) {
            // The same three names as in the reader above.
            f.Write("title_prefab", c.title_prefab);
            f.Write("sub_title_prefab", c.sub_title_prefab);
            f.Write("space", c.space);
        });
}
