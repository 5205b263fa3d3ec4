#include "client/ui/Layout/AutoLayoutGridView.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Layout.h"

void AutoLayoutGridView::Start() {
    auto* grid = GetComponent<engine::GridLayoutGroup>();
    engine::RectTransform* rt = rectTransform();
    if (!grid || !rt) return;
    // A count of 0 or less would give an infinite cell: the cell stays as it is.
    if (col <= 0 || row <= 0) {
        engine::Log::Warning(engine::Format("AutoLayoutGridView: col {0} and row {1} must be above 0", col, row), this);
        return;
    }
    engine::Rect r = rt->rect();
    grid->SetCellSize(engine::Vector2(r.width / float(col), r.height / float(row)));
}
