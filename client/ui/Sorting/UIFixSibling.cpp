/*
 * Compares the index before writing, so Update calls SetSiblingIndex only when it differs.
 */
#include "client/ui/Sorting/UIFixSibling.h"

#include "engine/core/Transform.h"

void UIFixSibling::Start() { transform()->SetSiblingIndex(FixIndex); }

void UIFixSibling::Update() {
    if (transform()->GetSiblingIndex() != FixIndex) transform()->SetSiblingIndex(FixIndex);
}
