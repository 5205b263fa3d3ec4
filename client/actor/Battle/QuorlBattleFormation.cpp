/*
 * Records where each formation slot stands and answers position queries from static maps shared by
 * the whole program. SetFormationPos stores a position under force, column and row, and ties the
 * slot id to its column and row in both directions. Queries that take an id first turn it into a
 * column and row through RcOf, then read the side's positions through At, which throws for a gap.
 * SetFormationSize has to run before the id lists or a row centre give a useful result.
 */
#include "client/actor/Battle/QuorlBattleFormation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace KrelGame {

void QuorlBattleFormation::SetFormationSize(int32_t iRow, int32_t iColumn, float fDefaultDis) {
    m_iRow = iRow;
    m_iColumn = iColumn;
    DefaultDis_ = fDefaultDis;
    // The sizes cross over on purpose: a column holds one id per row, so the column buffer is iRow
    // long and the row buffer iColumn long. Negative sizes become empty buffers instead of huge
    // allocations.
    m_kColIds.assign(size_t(std::max(iRow, 0)), 0);
    m_kRowIds.assign(size_t(std::max(iColumn, 0)), 0);
    sized_ = true;
}

void QuorlBattleFormation::SetFormationPos(int32_t iForce, int32_t iFormationID, int32_t iColumn, int32_t iRow,
                                           float fPosX, float fPosY, float fPosZ) {
    // The first registration of an id, and of a place, wins for every side.
    _kFormationToRc.emplace(iFormationID, FormationRC{iColumn, iRow});
    _kRcToFormation.emplace(FormationRC{iColumn, iRow}, iFormationID);
    // Unlike the two id maps above, the position is overwritten, so registering a slot again moves
    // it while its id keeps its first column and row.
    _kFormationPos[iForce][iColumn][iRow] = engine::Vector3(fPosX, fPosY, fPosZ);
}

// Uses find rather than operator[], so asking for an unknown id throws and does not quietly add a
// slot at column 0, row 0.
QuorlBattleFormation::FormationRC QuorlBattleFormation::RcOf(int32_t id) {
    auto it = _kFormationToRc.find(id);
    if (it == _kFormationToRc.end()) throw FormationLookupError("[QuorlBattleFormation]no formation id " + std::to_string(id));
    return it->second;
}

const std::map<int32_t, std::map<int32_t, engine::Vector3>>& QuorlBattleFormation::Side(int32_t force) {
    auto side = _kFormationPos.find(force);
    if (side == _kFormationPos.end()) throw FormationLookupError("[QuorlBattleFormation]no force " + std::to_string(force));
    return side->second;
}

engine::Vector3 QuorlBattleFormation::At(int32_t force, int32_t column, int32_t row) {
    const auto& side = Side(force);
    auto col = side.find(column);
    if (col == side.end())
        throw FormationLookupError("[QuorlBattleFormation]no column " + std::to_string(column) + " on force " +
                                   std::to_string(force));
    auto pos = col->second.find(row);
    if (pos == col->second.end())
        throw FormationLookupError("[QuorlBattleFormation]no row " + std::to_string(row) + " in column " +
                                   std::to_string(column) + " on force " + std::to_string(force));
    return pos->second;
}

// The id-to-place mapping is shared by both forces. Only the final position lookup depends on
// iForce.
engine::Vector3 QuorlBattleFormation::GetFormationPos(int32_t iForce, int32_t iFormationID) {
    const FormationRC rc = RcOf(iFormationID);
    return At(iForce, rc.Column, rc.Row);
}

// Column 1 is the front: the slot's own column is dropped and its row kept, so a slot at column 2,
// row 2 yields the position at column 1, row 2.
engine::Vector3 QuorlBattleFormation::GetColumnFrontPos(int32_t iForce, int32_t iPosID) {
    return At(iForce, 1, RcOf(iPosID).Row);
}

// Sums the given slot's row over the columns recorded for the side and divides by the configured
// column count. With two columns at x 2 and 4 the result is x 3. A recorded column without that
// row makes At throw.
engine::Vector3 QuorlBattleFormation::GetRowCenter(int32_t iForce, int32_t iPosID) {
    const int32_t row = RcOf(iPosID).Row;
    engine::Vector3 sum(0, 0, 0);
    for (const auto& [column, rows] : Side(iForce)) sum = sum + At(iForce, column, row);
    // Without a size there is no row width to share out: the centre stays at zero rather than infinity.
    if (m_iColumn == 0) return engine::Vector3(0, 0, 0);
    return sum / float(m_iColumn);
}

// Entry c - 1 holds the id at column c, and 0 marks an empty place. After EditorSetFormation on
// empty maps, id 2 sits in row 2 and the result is {2, 3, 0}. An unknown id throws even before a
// size is set.
const std::vector<int32_t>* QuorlBattleFormation::GetSameRowIds(int32_t iFormationId) {
    const FormationRC rc = RcOf(iFormationId);
    if (!sized_) return nullptr;
    for (int32_t c = 1; c <= int32_t(m_kRowIds.size()); ++c) {
        auto it = _kRcToFormation.find(FormationRC{c, rc.Row});
        m_kRowIds[size_t(c - 1)] = it == _kRcToFormation.end() ? 0 : it->second;
    }
    return &m_kRowIds;
}

// The same scheme along a column, indexed by row - 1: with the editor layout, id 3 in column 2
// gives {0, 3}.
const std::vector<int32_t>* QuorlBattleFormation::GetSameColIds(int32_t iFormationId) {
    const FormationRC rc = RcOf(iFormationId);
    if (!sized_) return nullptr;
    for (int32_t r = 1; r <= int32_t(m_kColIds.size()); ++r) {
        auto it = _kRcToFormation.find(FormationRC{rc.Column, r});
        m_kColIds[size_t(r - 1)] = it == _kRcToFormation.end() ? 0 : it->second;
    }
    return &m_kColIds;
}

// Averages over the slots actually recorded, whatever the configured size, and returns zero
// instead of throwing for an unknown force.
engine::Vector3 QuorlBattleFormation::GetFormationCenterPos(int32_t iForce) {
    auto side = _kFormationPos.find(iForce);
    if (side == _kFormationPos.end()) return engine::Vector3(0, 0, 0);
    engine::Vector3 sum(0, 0, 0);
    int32_t count = 0;
    for (const auto& [column, rows] : side->second)
        for (const auto& [row, pos] : rows) {
            sum = sum + pos;
            ++count;
        }
    return count ? sum / float(count) : engine::Vector3(0, 0, 0);
}

// Takes the slot position from a named scene node. When the node is missing nothing is recorded,
// and the zero returned is not a slot position.
engine::Vector3 QuorlBattleFormation::EditorSetPosition(int32_t iForce, int32_t iFormationID, int32_t iColumn,
                                                        int32_t iRow, const std::string& posName) {
    engine::GameObject* go = engine::GameObject::Find(posName);
    if (!go) {
        engine::Log::Error("找不到节点：" + posName);
        return engine::Vector3(0, 0, 0);
    }
    const engine::Vector3 p = go->transform()->position();
    SetFormationPos(iForce, iFormationID, iColumn, iRow, p.x, p.y, p.z);
    return p;
}

// Both sides use the same ids at the same columns and rows, which the shared id maps rely on. The
// default distance is measured between the two front slots of row 1.
void QuorlBattleFormation::EditorSetFormation() {
    PlayerForce_ = 1;
    const engine::Vector3 self = EditorSetPosition(1, 1, 1, 1, "Formation_01/Self_01");
    EditorSetPosition(1, 2, 1, 2, "Formation_01/Self_02");
    EditorSetPosition(1, 3, 2, 2, "Formation_01/Self_03");
    const engine::Vector3 enemy = EditorSetPosition(2, 1, 1, 1, "Formation_01/Enemy_01");
    EditorSetPosition(2, 2, 1, 2, "Formation_01/Enemy_02");
    EditorSetPosition(2, 3, 2, 2, "Formation_01/Enemy_03");
    SetFormationSize(2, 3, engine::Vector3::Distance(self, enemy));
}

void QuorlBattleFormation::ResetForTests() {
    _kFormationPos.clear();
    _kFormationToRc.clear();
    _kRcToFormation.clear();
    m_iRow = 0;
    m_iColumn = 0;
    sized_ = false;
    m_kRowIds.clear();
    m_kColIds.clear();
    PlayerForce_ = 0;
    DefaultDis_ = 0;
    SceneCenter_ = engine::Vector3(0, 0, 0);
}

}  // namespace KrelGame
