/*
 * Answers account login, code activation and the listing of an account's roles from the role's own
 * copy of the data. A successful login hands out a token holding signature_ and the account id,
 * and the role listing accepts a token only if it carries that same signature. Activation changes
 * the account's state, which lets a later login through. The verdict is worked out under mutex_,
 * may be replaced by the script, and is sent after the lock is released.
 */
#include "tools/gamepeer/peer/LoginServerRole.h"

#include <random>

#include "client/net/netproto/Packet.h"
#include "engine/core/Clock.h"

namespace krel::tools {

namespace {
template <class T>
bool Decode(const GamePacket& p, T& msg) {
    return msg.ParseFromArray(p.body.data(), static_cast<int>(p.body.size()));
}

// Gives 32 lowercase hex digits. The constructor draws them once, so tokens for different accounts
// share one signature.
std::string RandomSignature() {
    std::random_device rd;
    static const char* kHex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) s.push_back(kHex[rd() % 16]);
    return s;
}
}  // namespace

LoginServerRole::LoginServerRole(GamePeer& peer, PeerData data)
    : peer_(peer), data_(std::move(data)), signature_(RandomSignature()) {
    peer_.On(Packet::LOGIN_REQ, [this](GamePeer&, GamePeer::ConnId c, const GamePacket& p) { OnLogin(c, p); });
    peer_.On(Packet::LOGIN_ACTIVATE_REQ,
             [this](GamePeer&, GamePeer::ConnId c, const GamePacket& p) { OnActivate(c, p); });
    peer_.On(Packet::LOGINROLES_REQ, [this](GamePeer&, GamePeer::ConnId c, const GamePacket& p) { OnRoles(c, p); });
}

// Tokens issued earlier stop matching when the value changes, and OnRoles then answers them with
// VERIFY_ERROR.
void LoginServerRole::SetSignature(std::string signature) {
    std::lock_guard lock(mutex_);
    signature_ = std::move(signature);
}

PeerData LoginServerRole::Data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

// False ends the handler without a reply; AnswerAndDrop counts as true here because its drop must
// wait for Finish.
bool LoginServerRole::Prepare(GamePeer::ConnId conn, uint16_t id) {
    switch (script_.Mode(id)) {
        case ReplyMode::Silent: return false;
        case ReplyMode::Drop: peer_.Drop(conn); return false;
        default: return true;
    }
}

void LoginServerRole::Finish(GamePeer::ConnId conn, uint16_t id) {
    if (script_.Mode(id) == ReplyMode::AnswerAndDrop) peer_.Drop(conn);
}

void LoginServerRole::OnLogin(GamePeer::ConnId conn, const GamePacket& p) {
    Packet::LoginReq req;
    // Decoding comes first, so an unreadable body is ignored before the script gets a chance to
    // drop the connection.
    if (!Decode(p, req) || !Prepare(conn, Packet::LOGIN_REQ)) return;
    Packet::LoginRep rep;
    {
        std::lock_guard lock(mutex_);
        // Points into data_, so it may be used only while the lock is held.
        PeerData::Account* acc = data_.FindAccount(req.account());
        int32_t code = Packet::LoginRep::SUCCESS;
        // An unknown account and a wrong password give the same code, and the account's state is
        // reported only once the password is right.
        if (!acc || acc->password != req.password()) code = Packet::LoginRep::PASSWORD_ERROR;
        else if (acc->state == PeerData::AccountState::WaitsForActivation) code = Packet::LoginRep::ACTIVATE_ERROR;
        else if (acc->state == PeerData::AccountState::FirstCreate) code = Packet::LoginRep::FIRSTCREATE_ERROR;
        if (auto forced = script_.Code(Packet::LOGIN_REQ)) code = *forced;
        rep.set_errcode(static_cast<Packet::LoginRep_ErrorCode>(code));
        // The check of acc is still needed, because a scripted SUCCESS can arrive for an unknown
        // account; the reply then has no token.
        if (code == Packet::LoginRep::SUCCESS && acc) {
            Packet::Token* token = rep.mutable_token();
            token->set_signature(signature_);
            token->set_accid(acc->accid);
            token->set_platform(static_cast<uint32_t>(req.platform()));
            // In seconds, one day ahead: a clock at 1700000000123 ms gives 1700086400.
            token->set_expirytime(static_cast<uint64_t>(engine::Clock::Current().UtcMillis() / 1000 + 86400));
            token->set_accname(acc->account);
            rep.set_username(acc->account);
            rep.set_usertoken(signature_);
            rep.set_userid(std::to_string(acc->accid));
        }
    }
    peer_.Reply(conn, Packet::LOGIN_REP, rep);
    Finish(conn, Packet::LOGIN_REQ);
}

void LoginServerRole::OnActivate(GamePeer::ConnId conn, const GamePacket& p) {
    Packet::LoginActivateReq req;
    if (!Decode(p, req) || !Prepare(conn, Packet::LOGIN_ACTIVATE_REQ)) return;
    Packet::LoginActivateRep rep;
    {
        std::lock_guard lock(mutex_);
        PeerData::Account* acc = data_.FindAccount(req.account());
        int32_t code = Packet::LoginActivateRep::SUCCESS;
        // A code is compared before its use is checked, so REUSE_ERROR appears only for the right
        // code sent again.
        if (!acc || req.code().empty()) code = Packet::LoginActivateRep::PARAM_ERROR;
        else if (req.code() != acc->activationCode) code = Packet::LoginActivateRep::NOCODE_ERROR;
        else if (acc->activationCodeUsed) code = Packet::LoginActivateRep::REUSE_ERROR;
        if (auto forced = script_.Code(Packet::LOGIN_ACTIVATE_REQ)) code = *forced;
        // The account changes only after the script has spoken: a forced error leaves the code
        // unused, while a forced SUCCESS activates an existing account even with a wrong code.
        if (code == Packet::LoginActivateRep::SUCCESS && acc) {
            acc->state = PeerData::AccountState::Active;
            acc->activationCodeUsed = true;
        }
        rep.set_errcode(static_cast<Packet::LoginActivateRep_ErrorCode>(code));
    }
    peer_.Reply(conn, Packet::LOGIN_ACTIVATE_REP, rep);
    Finish(conn, Packet::LOGIN_ACTIVATE_REQ);
}

void LoginServerRole::OnRoles(GamePeer::ConnId conn, const GamePacket& p) {
    Packet::LoginRolesReq req;
    if (!Decode(p, req) || !Prepare(conn, Packet::LOGINROLES_REQ)) return;
    Packet::LoginRolesRep rep;
    {
        std::lock_guard lock(mutex_);
        // The account id in the token is looked up only after the signature matches; a missing
        // token, a foreign signature or an unknown id all end in VERIFY_ERROR.
        PeerData::Account* acc = req.has_token() && req.token().signature() == signature_
                                     ? data_.FindAccount(req.token().accid())
                                     : nullptr;
        int32_t code = acc ? Packet::LoginRolesRep::SUCCESS : Packet::LoginRolesRep::VERIFY_ERROR;
        if (auto forced = script_.Code(Packet::LOGINROLES_REQ)) code = *forced;
        rep.set_errcode(static_cast<Packet::LoginRolesRep_ErrorCode>(code));
        // A scripted SUCCESS without a matching account gives an empty list.
        if (code == Packet::LoginRolesRep::SUCCESS && acc) {
            for (const PeerData::ZoneRole& r : acc->roles) {
                Packet::LoginRolesRep_Role* role = rep.add_roles();
                role->set_zone(r.zone);
                role->set_id(r.id);
                role->set_nickname(r.nickname);
                role->set_level(r.level);
                role->set_timestamp(r.timestamp);
                role->set_role(r.role);
            }
        }
    }
    peer_.Reply(conn, Packet::LOGINROLES_REP, rep);
    Finish(conn, Packet::LOGINROLES_REQ);
}

}  // namespace krel::tools
