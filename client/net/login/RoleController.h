/*
 * Declares the single role controller, which keeps the last role list, the chosen role id and the
 * nickname between a request and its reply. The On... methods take the replies, and two optional
 * callbacks let the host fill in the create request and see its answer.
 */
#pragma once
// Lists, creates, removes and enters roles on the game server; the scripts
// use it as well.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packet/role.pb.h"

namespace KrelGame::StartUp::Login {

class RoleController {
public:
    using FillCreateRoleReqCallBack = std::function<void(Packet::CreateRoleReq& req)>;
    using OnCreateRoleResponseCallBack = std::function<void(const Packet::CreateRoleRep& rep)>;

    static RoleController& Instance();

    void ListRole();
    void OnListRoleResponse(std::vector<Packet::ListRoleRep_RoleInfo> rolelist);
    void SelectRoleToEnterGame(uint64_t roleid);
    void CreateRole(const std::string& nickname, int32_t role);
    void OnCreateRoleResponse(const Packet::CreateRoleRep& packet);
    void RemoveRole(uint64_t roleid);
    void OnRemoveRoleResponse(uint64_t roleid);
    // Replaces the earlier callback; an empty function switches the hook off.
    void SetFillCreateRoleReqCallBack(FillCreateRoleReqCallBack callback) { _fillCreateRoleReqCallBack = std::move(callback); }
    void SetOnCreateRoleResponseCallBack(OnCreateRoleResponseCallBack callback) {
        _onCreateRoleResponseCallBack = std::move(callback);
    }

    uint64_t roleId() const { return _roleId; }
    // Returned by reference: a new list or a removal changes what the caller sees, so copy it to
    // keep it.
    const std::optional<std::vector<Packet::ListRoleRep_RoleInfo>>& RoleList() const { return _rolelist; }
    const std::string& Nickname() const { return _nickname; }

    static void ResetForTests();

private:
    RoleController() = default;
    std::string _nickname;
    // Empty until the first list reply arrives, then holds that reply's roles, possibly none.
    std::optional<std::vector<Packet::ListRoleRep_RoleInfo>> _rolelist;
    FillCreateRoleReqCallBack _fillCreateRoleReqCallBack;
    OnCreateRoleResponseCallBack _onCreateRoleResponseCallBack;
    // Stays 0 until a role is first selected.
    uint64_t _roleId = 0;
    static inline std::unique_ptr<RoleController> _instance;
};

}  // namespace KrelGame::StartUp::Login
