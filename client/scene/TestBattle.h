/*
 * Holds only default values and has no logic of its own. RegisterSceneToolComponents lists each
 * member by name, so one added, renamed or removed here must be changed there too.
 */
#pragma once
// Developer tool: the settings of a test battle, for the scripts to read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class TestBattle : public engine::Behaviour {
public:
    std::string SceneName = "Scenes_Test";
    bool ShowGroup1 = false;
    bool ShowGroup2 = false;

    int32_t SelfTrainerID = 0;
    // Only the first id starts nonzero, at 101, while all six levels start at 1; the enemy side
    // has the same defaults.
    int32_t SelfZindletId1 = 101, SelfZindletId2 = 0, SelfZindletId3 = 0, SelfZindletId4 = 0, SelfZindletId5 = 0,
            SelfZindletId6 = 0;
    int32_t SelfZindletLv1 = 1, SelfZindletLv2 = 1, SelfZindletLv3 = 1, SelfZindletLv4 = 1, SelfZindletLv5 = 1,
            SelfZindletLv6 = 1;

    int32_t EnemyTrainerID = 0;
    int32_t EnemyZindletId1 = 101, EnemyZindletId2 = 0, EnemyZindletId3 = 0, EnemyZindletId4 = 0, EnemyZindletId5 = 0,
            EnemyZindletId6 = 0;
    int32_t EnemyZindletLv1 = 1, EnemyZindletLv2 = 1, EnemyZindletLv3 = 1, EnemyZindletLv4 = 1, EnemyZindletLv5 = 1,
            EnemyZindletLv6 = 1;

    bool NormalSkill = true;
    bool BlowSkill = true;
    int32_t MoreHP = 1;
    bool ShowUI = false;
    bool ShowHP = false;
    // Canvas, HPS and HPPanel start empty, so a reader must allow for unset references.
    engine::Ref<engine::GameObject> Canvas;
    // The 3D HP-bar followers.
    std::vector<engine::Ref<engine::Behaviour>> HPS;
    engine::Ref<engine::GameObject> HPPanel;
};
