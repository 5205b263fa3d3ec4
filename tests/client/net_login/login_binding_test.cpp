// What the scripts reach of the role controller and the saved records.
#include "login_fixture.h"

#include "client/script/Lua/LuaBinder.h"
#include "engine/lua/LuaState.h"

using namespace logintest;

namespace {

class LoginBindingTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        LuaBinder::Bind(*lua);
    }
    void TearDown() override {
        lua.reset();
        LoginFixture::TearDown();
    }
    bool Eval(const std::string& chunk) {
        auto r = lua->DoStringResults("return " + chunk);
        return !r.empty() && r[0].ToBool();
    }
    std::unique_ptr<engine::lua::LuaState> lua;
};

}  // namespace

TEST_F(LoginBindingTest, ClassesDelegatesAndTheListTypeAreReachable) {
    for (const char* path : {"KrelGame.StartUp.Login.RoleController", "KrelGame.StartUp.Login.LoginRecord",
                             "KrelGame.StartUp.Login.LoginRecord.Data",
                             "KrelGame.StartUp.Login.RoleController.FillCreateRoleReqCallBack",
                             "KrelGame.StartUp.Login.RoleController.OnCreateRoleResponseCallBack",
                             "KrelBase.Collections.Generic.List_LoginRecord_Data"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
    const char* members[] = {"SaveLastUserACCID", "GetLocalTimeStamp", "Load", "GetAllRecord", "GetRecord",
                             "AddRecord", "UpdateInfo", "Save", "LoadFromLocal", "LoadFromServer", "GetFromServer",
                             "ResetRecord", "PrintData"};
    for (const char* m : members)
        EXPECT_TRUE(Eval(std::string("type(KrelGame.StartUp.Login.LoginRecord.") + m + ") == 'function'")) << m;
    for (const char* m : {"ListRole", "SelectRoleToEnterGame", "CreateRole", "RemoveRole",
                          "SetFillCreateRoleReqCallBack", "SetOnCreateRoleResponseCallBack"})
        EXPECT_TRUE(Eval(std::string("KrelGame.StartUp.Login.RoleController.Instance.") + m + " ~= nil")) << m;
}

TEST_F(LoginBindingTest, ScriptsReadAndWriteRecords) {
    LoginRecord::SaveLastUserACCID(1001);
    LoginRecord::AddRecord(5);
    // Read-only properties read as values.
    EXPECT_TRUE(Eval("KrelGame.StartUp.Login.LoginRecord.PlayerPrefsKey == 'LoginRecord'"));
    EXPECT_TRUE(Eval("KrelGame.StartUp.Login.LoginRecord.LastUserACCID == '1001'"));
    EXPECT_TRUE(Eval("int64.equals(KrelGame.StartUp.Login.RoleController.Instance.roleId, 0)"));
    EXPECT_TRUE(Eval(R"((function()
        local R = KrelGame.StartUp.Login.LoginRecord
        R.UpdateInfo(5, 12, int64.new(77), 'Hero')
        local list = R.GetAllRecord(true)
        local d = list:get_Item(0)
        return list.Count == 1 and d.zone == 5 and d.level == 12 and d.nickname == 'Hero' and d.accid == '1001'
    end)())"));
    EXPECT_EQ(LoginRecord::GetRecord("", 5)->level, 12);
    EXPECT_TRUE(Eval(R"((function()
        local D = KrelGame.StartUp.Login.LoginRecord.Data
        local a, b = D.New(), D.New()
        b.zone, b.level, b.headicon = 9, 4, 3
        a:SetData(b)
        return a.zone == 0 and a.level == 4 and a.headicon == 3 and a:ToString():find('level%[4%]') ~= nil
    end)())"));
    EXPECT_TRUE(Eval("not pcall(function() KrelGame.StartUp.Login.LoginRecord.GetAllRecord(true):get_Item(5) end)"));
}

TEST_F(LoginBindingTest, ScriptCallbacksFillAndHearRoleCreation) {
    auto game = StartGameServer();
    LoginToGame(*game);
    lua->DoString(R"(
        heard = nil
        local C = KrelGame.StartUp.Login.RoleController
        C.Instance:SetFillCreateRoleReqCallBack(C.FillCreateRoleReqCallBack(function(req) filled = req.nickname; req.nickname = 'Renamed' end))
        C.Instance:SetOnCreateRoleResponseCallBack(C.OnCreateRoleResponseCallBack(function(rep) heard = rep.nickname end))
        C.Instance:CreateRole('Scripted', 2)
    )", "=test");
    ASSERT_TRUE(Until([&] { return lua->GetValue("heard").ToBool(); }));
    EXPECT_EQ(lua->GetValue("filled").ToString(), "Scripted");
    EXPECT_EQ(lua->GetValue("heard").ToString(), "Renamed");
    EXPECT_GT(RoleController::Instance().roleId(), 0u);
}
