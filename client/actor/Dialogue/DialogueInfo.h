#pragma once
// The records a dialogue stage is built from.
#include <cstdint>
#include <memory>
#include <vector>

struct DStepInfo {
    DStepInfo() = default;
    DStepInfo(int32_t stage, int32_t entry) : stage_id(stage), step_index(entry), step_id(entry % 100) {}
    int32_t stage_id = 0;
    int32_t step_index = 0;  // the table entry
    int32_t step_id = 0;     // step_index % 100
};

struct DStageInfo {
    int32_t StageID = 0;
    int32_t DoNotOperating = 0;
    std::vector<std::shared_ptr<DStepInfo>> DStepInfoObjList;
};

// A button record of a step; nothing fills or reads it yet.
struct DStepBtnInfo {
    int32_t btn_type = 0;
    int32_t btn_string_id = 0;
    int32_t btn_to = 0;
};
