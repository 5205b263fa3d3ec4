/*
 * Tells the component registry, for each scene tool, the name it is known by and the fields that
 * are read and written under string keys. Components with plain fields list them in one generic
 * lambda. The two that hold lists of records, MatPropertyBlock and IslandLightMapData, have a
 * separate reader and writer, whose lists go through ReadRecords and the records' own FromJson and
 * ToJson. RegisterSceneToolComponents is the single entry point and does its work once per
 * process.
 */
#include "client/scene/SceneToolComponents.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/scene/AssetHolder.h"
#include "client/scene/AssetsHolder.h"
#include "client/scene/CameraPreview.h"
#include "client/scene/Clock.h"
#include "client/scene/Delay.h"
#include "client/scene/DisableGo.h"
#include "client/scene/GameObjectHolder.h"
#include "client/scene/IslandLightMapData.h"
#include "client/scene/MeshLightmapSetting.h"
#include "client/scene/Rendering/Utilities/MatExcept.h"
#include "client/scene/Rendering/Utilities/MatPropertyBlock.h"
#include "client/scene/Rendering/Utilities/MaterialHolder.h"
#include "client/scene/Rendering/Utilities/RenderPropertyBlock.h"
#include "client/scene/SerializedLightmapSetting.h"
#include "client/scene/ShaderCollection.h"
#include "client/scene/TestBattle.h"
#include "client/scene/TestGame.h"
#include "client/scene/UI_TestFull_Panel.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace {

// A list of records in a field of their own kind; a bad record fails the template naming the field.
template <class R, class Make>
void ReadRecords(const engine::FieldReader& f, const char* key, std::vector<R>& out, Make make) {
    // An absent key leaves the list as the component had it, while an explicit null empties it.
    const nlohmann::json* raw = f.Raw(key);
    if (!raw) return;
    if (raw->is_null()) {
        out.clear();
        return;
    }
    // Other kinds must stop here: a range-for over nlohmann json visits a number or string as one
    // element and an object as its values, so they would be taken for records.
    if (!raw->is_array()) f.Fail(key, "is not a list");
    // Built aside and moved in at the end, so a record that fails halfway leaves the component's
    // list unchanged.
    std::vector<R> list;
    list.reserve(raw->size());
    // make reports a bad record by throwing std::invalid_argument, whose text is passed on with
    // the key. Other exception types go through without the field name.
    try {
        for (const nlohmann::json& e : *raw) list.push_back(make(e));
    } catch (const std::invalid_argument& e) {
        f.Fail(key, e.what());
    }
    out = std::move(list);
}

// Reader and writer are written out by hand because PropertyLst holds records that need their own
// conversion. The keys in the two lambdas must stay the same, or a written component would not
// read back.
void RegisterMatPropertyBlock() {
    engine::RegisterComponent<MatPropertyBlock>(
        "MatPropertyBlock",
        [](MatPropertyBlock& c, const engine::FieldReader& f) {
            ReadRecords(f, "PropertyLst", c.PropertyLst, [](const nlohmann::json& e) { return PropertyData::FromJson(e); });
            f.Read("isSkinMesh", c.isSkinMesh);
            f.Read("isInChildren", c.isInChildren);
            f.Read("includeInactive", c.includeInactive);
            f.Read("sortingOrder", c.sortingOrder);
        },
        [](const MatPropertyBlock& c, engine::FieldWriter& f) {
            // list refers into the writer's output, so it is filled completely before the next
            // field is written.
            nlohmann::json& list = f.Raw("PropertyLst");
            // Assigned even when there are no records, so an empty PropertyLst is written as []
            // and not as null.
            list = nlohmann::json::array();
            for (const PropertyData& d : c.PropertyLst) list.push_back(d.ToJson());
            f.Write("isSkinMesh", c.isSkinMesh);
            f.Write("isInChildren", c.isInChildren);
            f.Write("includeInactive", c.includeInactive);
            f.Write("sortingOrder", c.sortingOrder);
        });
}

// Same scheme as MatPropertyBlock, except that the cells are held by shared_ptr: each record read
// gets an object of its own.
void RegisterIslandLightMapData() {
    engine::RegisterComponent<IslandLightMapData>(
        "IslandLightMapData",
        [](IslandLightMapData& c, const engine::FieldReader& f) {
            f.Read("gridRoot", c.gridRoot);
            ReadRecords(f, "gridlightMapLst", c.gridlightMapLst, [](const nlohmann::json& e) {
                return std::make_shared<GridLightMapData>(GridLightMapData::FromJson(e));
            });
        },
        [](const IslandLightMapData& c, engine::FieldWriter& f) {
            f.Write("gridRoot", c.gridRoot);
            nlohmann::json& list = f.Raw("gridlightMapLst");
            list = nlohmann::json::array();
            // Null cells have nothing to convert and are skipped, so positions can shift: a list
            // of first, null, third is written as two records and third reads back at index 1.
            for (const auto& cell : c.gridlightMapLst)
                if (cell) list.push_back(cell->ToJson());
        });
}

}  // namespace

// The static flag lets this be called from several places while each name is registered once. It
// is a plain bool without a lock, so the calls belong on one thread.
void RegisterSceneToolComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterMatPropertyBlock();
    // Both lambda parameters are auto&, so one field list fits different field visitors and a
    // const or mutable component. The strings are the keys in the data: renaming a member is free,
    // but changing its string loses the match with data written under the old one.
    engine::RegisterComponentFields<RenderPropertyBlock>("RenderPropertyBlock", [](auto& field, auto& c) {
        field("_Color", c._Color);
        field("_EmissionColor", c._EmissionColor);
        field("_TilingOffet", c._TilingOffet);
        field("_FogDensity", c._FogDensity);
        field("sortingOrder", c.sortingOrder);
    });
    engine::RegisterComponentFields<MaterialHolder>("MaterialHolder", [](auto& field, auto& c) {
        field("Render", c.Render);
        field("Mats", c.Mats);
    });
    // No fields, but the name must still be registered for the component to be found by it.
    engine::RegisterComponentFields<MatExcept>("MatExcept", [](auto&, auto&) {});
    RegisterIslandLightMapData();
    engine::RegisterComponentFields<SerializedLightmapSetting>("SerializedLightmapSetting", [](auto& field, auto& c) {
        field("lightmapFar", c.lightmapFar);
        field("lightmapNear", c.lightmapNear);
        field("mode", c.mode);
        // LoadLightmaps uses only the two map lists and mode. isSet and m_ModifyObjs are listed so
        // that values stored in the scenes still have a field to go to.
        field("isSet", c.isSet);
        field("m_ModifyObjs", c.m_ModifyObjs);
    });
    engine::RegisterComponentFields<MeshLightmapSetting>("MeshLightmapSetting", [](auto& field, auto& c) {
        field("lightmapIndex", c.lightmapIndex);
        field("lightmapScaleOffset", c.lightmapScaleOffset);
    });
    engine::RegisterComponentFields<CameraPreview>("CameraPreview",
                                                   [](auto& field, auto& c) { field("ObjectCamera", c.ObjectCamera); });
    engine::RegisterComponentFields<AssetHolder>("AssetHolder", [](auto& field, auto& c) { field("Asset", c.Asset); });
    // This one registers itself through its own static function, so its field list is not kept
    // here.
    AssetsHolder::RegisterComponent();
    engine::RegisterComponentFields<GameObjectHolder>("GameObjectHolder", [](auto& field, auto& c) { field("go", c.go); });
    engine::RegisterComponentFields<DisableGo>("DisableGo",
                                               [](auto& field, auto& c) { field("GameObjectList", c.GameObjectList); });
    engine::RegisterComponentFields<Delay>("Delay", [](auto& field, auto& c) { field("delayTime", c.delayTime); });
    engine::RegisterComponentFields<Clock>("Clock", [](auto& field, auto& c) { field("m_Position", c.m_Position); });
    // The registry name leaves out the ShaderVariantCollector namespace, so it must not clash with
    // another component called ShaderCollection.
    engine::RegisterComponentFields<ShaderVariantCollector::ShaderCollection>(
        "ShaderCollection", [](auto& field, auto& c) { field("shaderVariantCollections", c.shaderVariantCollections); });
    engine::RegisterComponentFields<UI_TestFull_Panel>("UI_TestFull_Panel", [](auto& field, auto& c) {
        field("closeBtn", c.closeBtn);
        field("text", c.text);
    });
    // Each numbered member is a separate field, so a further slot needs a member in TestBattle.h
    // and a line here for its id and its level. A member without a line is not covered by this
    // registration and keeps its default from the header.
    engine::RegisterComponentFields<TestBattle>("TestBattle", [](auto& field, auto& c) {
        field("SceneName", c.SceneName);
        field("ShowGroup1", c.ShowGroup1);
        field("ShowGroup2", c.ShowGroup2);
        field("SelfTrainerID", c.SelfTrainerID);
        field("SelfZindletId1", c.SelfZindletId1);
        field("SelfZindletId2", c.SelfZindletId2);
        field("SelfZindletId3", c.SelfZindletId3);
        field("SelfZindletId4", c.SelfZindletId4);
        field("SelfZindletId5", c.SelfZindletId5);
        field("SelfZindletId6", c.SelfZindletId6);
        field("SelfZindletLv1", c.SelfZindletLv1);
        field("SelfZindletLv2", c.SelfZindletLv2);
        field("SelfZindletLv3", c.SelfZindletLv3);
        field("SelfZindletLv4", c.SelfZindletLv4);
        field("SelfZindletLv5", c.SelfZindletLv5);
        field("SelfZindletLv6", c.SelfZindletLv6);
        field("EnemyTrainerID", c.EnemyTrainerID);
        field("EnemyZindletId1", c.EnemyZindletId1);
        field("EnemyZindletId2", c.EnemyZindletId2);
        field("EnemyZindletId3", c.EnemyZindletId3);
        field("EnemyZindletId4", c.EnemyZindletId4);
        field("EnemyZindletId5", c.EnemyZindletId5);
        field("EnemyZindletId6", c.EnemyZindletId6);
        field("EnemyZindletLv1", c.EnemyZindletLv1);
        field("EnemyZindletLv2", c.EnemyZindletLv2);
        field("EnemyZindletLv3", c.EnemyZindletLv3);
        field("EnemyZindletLv4", c.EnemyZindletLv4);
        field("EnemyZindletLv5", c.EnemyZindletLv5);
        field("EnemyZindletLv6", c.EnemyZindletLv6);
        field("NormalSkill", c.NormalSkill);
        field("BlowSkill", c.BlowSkill);
        field("MoreHP", c.MoreHP);
        field("ShowUI", c.ShowUI);
        field("ShowHP", c.ShowHP);
        // Canvas, HPS and HPPanel are references to engine objects, unlike the plain values above.
        field("Canvas", c.Canvas);
        field("HPS", c.HPS);
        field("HPPanel", c.HPPanel);
    });
    // Nothing to configure: the component does its work from Start, so the name alone is enough.
    engine::RegisterComponentFields<TestGame>("TestGame", [](auto&, auto&) {});
}
