#pragma once
// Divides its rectangle into `col` columns and `row` rows of the grid layout
// on the same object, once when it starts.
#include <cstdint>

#include "engine/ui/UIBehaviour.h"

class AutoLayoutGridView : public engine::UIBehaviour {
public:
    int32_t col = 0;
    int32_t row = 0;
    void Start() override;
};
