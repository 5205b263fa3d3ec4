#pragma once
// The slot positions of both sides of a battle, by slot id, column and row. The scripts fill it when a battle
// scene is set up; the timeline commands read it. Static state for the whole run: a later battle overwrites slots.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace KrelGame {

// A slot id, side, column or row that was never recorded.
class FormationLookupError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class QuorlBattleFormation {
public:
    struct FormationRC {
        int32_t Column = 0;
        int32_t Row = 0;
        bool operator==(const FormationRC&) const = default;
        auto operator<=>(const FormationRC&) const = default;
    };

    static void SetFormationSize(int32_t iRow, int32_t iColumn, float fDefaultDis);
    static void SetPlayerForce(int32_t iForce) { PlayerForce_ = iForce; }
    static void SetSceneCenter(engine::Vector3 center) { SceneCenter_ = center; }
    static void SetFormationPos(int32_t iForce, int32_t iFormationID, int32_t iColumn, int32_t iRow, float fPosX,
                                float fPosY, float fPosZ);

    // These raise FormationLookupError for anything never recorded.
    static engine::Vector3 GetFormationPos(int32_t iForce, int32_t iFormationID);
    static engine::Vector3 GetColumnFrontPos(int32_t iForce, int32_t iPosID);
    static engine::Vector3 GetRowCenter(int32_t iForce, int32_t iPosID);
    // The shared result buffer, overwritten by the next call; none before SetFormationSize.
    static const std::vector<int32_t>* GetSameRowIds(int32_t iFormationId);
    static const std::vector<int32_t>* GetSameColIds(int32_t iFormationId);
    // The mean of the side's slots; zero for a side with none.
    static engine::Vector3 GetFormationCenterPos(int32_t iForce);

    static void EditorSetFormation();
    static engine::Vector3 EditorSetPosition(int32_t iForce, int32_t iFormationID, int32_t iColumn, int32_t iRow,
                                             const std::string& posName);

    static int32_t PlayerForce() { return PlayerForce_; }
    static float DefaultDis() { return DefaultDis_; }
    static engine::Vector3 SceneCenter() { return SceneCenter_; }
    static int32_t RowCount() { return m_iRow; }
    static int32_t ColumnCount() { return m_iColumn; }

    // Back to the state at start (tests).
    static void ResetForTests();

private:
    static FormationRC RcOf(int32_t id);
    static const std::map<int32_t, std::map<int32_t, engine::Vector3>>& Side(int32_t force);
    static engine::Vector3 At(int32_t force, int32_t column, int32_t row);

    static inline std::map<int32_t, std::map<int32_t, std::map<int32_t, engine::Vector3>>> _kFormationPos;
    static inline std::map<int32_t, FormationRC> _kFormationToRc;
    static inline std::map<FormationRC, int32_t> _kRcToFormation;
    static inline int32_t m_iRow = 0;
    static inline int32_t m_iColumn = 0;
    static inline bool sized_ = false;
    static inline std::vector<int32_t> m_kRowIds;
    static inline std::vector<int32_t> m_kColIds;
    static inline int32_t PlayerForce_ = 0;
    static inline float DefaultDis_ = 0;
    static inline engine::Vector3 SceneCenter_{0, 0, 0};
};

}  // namespace KrelGame
