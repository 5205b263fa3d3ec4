/*
 * Acts out the game server's side of a login by registering handlers on a GamePeer. The SYN reply
 * hands out a public key, and the acknowledge brings back a secret encrypted with it, which is
 * decrypted, judged and stored as a handshake together with a session. Role listing and creation
 * then use that session's account and zone. The handlers work on shared data under mutex_ but
 * release it before replying, since the peer has a lock of its own. The script can silence, drop
 * or override answers along the way.
 */
#include "tools/gamepeer/peer/GameServerRole.h"

#include <chrono>

#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "client/net/netproto/Packet.h"
#include "engine/core/Clock.h"

namespace krel::tools {

namespace {

// False means the body is not a valid T; the handlers using it then return without a reply.
template <class T>
bool Decode(const GamePacket& p, T& msg) {
    return msg.ParseFromArray(p.body.data(), static_cast<int>(p.body.size()));
}

// The BIO keeps ownership of the memory behind data, so the text is copied out before the caller
// frees the BIO.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(n));
}

// The structure name picks the PEM form: "SubjectPublicKeyInfo" gives a "BEGIN PUBLIC KEY" block,
// and "type-specific" gives "BEGIN RSA PUBLIC KEY" for an RSA key. Both free calls accept null, so
// a failed allocation also reaches the throw with everything released.
std::string Encode(EVP_PKEY* key, const char* structure) {
    OSSL_ENCODER_CTX* ctx = OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_PUBLIC_KEY, "PEM", structure, nullptr);
    BIO* bio = BIO_new(BIO_s_mem());
    std::string out;
    if (ctx && bio && OSSL_ENCODER_to_bio(ctx, bio)) out = BioText(bio);
    BIO_free(bio);
    OSSL_ENCODER_CTX_free(ctx);
    if (out.empty()) throw std::runtime_error("cannot encode the public key");
    return out;
}

// Joins the Base64 lines into one and leaves out those starting with five dashes: a header,
// "AAAA", "BBBB" and a footer become "AAAABBBB". A last line without a newline is still taken,
// because end then falls back to the text's size.
std::string Bare(const std::string& pem) {
    std::string out;
    size_t pos = 0;
    while (pos < pem.size()) {
        size_t end = pem.find('\n', pos);
        if (end == std::string::npos) end = pem.size();
        std::string line = pem.substr(pos, end - pos);
        if (line.rfind("-----", 0) != 0) out += line;
        pos = end + 1;
    }
    return out;
}

// Empty text, a length that is not a multiple of 4, or a character outside the alphabet gives an
// empty string.
std::string Base64Decode(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return {};
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return {};
    // EVP_DecodeBlock counts padding as zero bytes, so they are cut off here. "TWE=" decodes to 3
    // bytes with one pad, leaving "Ma"; a 256-byte RSA block arrives as 344 characters, decodes to
    // 258 and loses 2.
    size_t pad = (text.back() == '=') + (text[text.size() - 2] == '=');
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

}  // namespace

// Owns both key pairs and their encoded public halves. Only rsa can decrypt a client's secret;
// other exists to offer a key of the wrong kind. Freeing null is harmless, so this also cleans up
// when the role's constructor throws halfway.
struct GameServerRole::Keys {
    EVP_PKEY* rsa = nullptr;
    EVP_PKEY* other = nullptr;
    std::string pem, rsaPem, otherPem;
    ~Keys() {
        EVP_PKEY_free(rsa);
        EVP_PKEY_free(other);
    }
    // Decrypts a PKCS#1 v1.5 block; empty on failure.
    std::string Decrypt(const std::string& cipher) const {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, rsa, nullptr);
        std::string out;
        size_t len = 0;
        const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
        // The first decrypt call has no output buffer and only reports how much room is needed,
        // which for RSA is the key size: 256 bytes for 2048 bits.
        if (ctx && EVP_PKEY_decrypt_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
            EVP_PKEY_decrypt(ctx, nullptr, &len, in, cipher.size()) > 0) {
            out.resize(len);
            // The second call sets len to the real plaintext length, for instance 12, and the
            // string is cut down to it.
            if (EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, in, cipher.size()) > 0)
                out.resize(len);
            else
                out.clear();
        }
        EVP_PKEY_CTX_free(ctx);
        return out;
    }
};

GameServerRole::GameServerRole(GamePeer& peer, PeerData data) : GameServerRole(peer, std::move(data), Options{}) {}

// Keys are made before any handler is registered, so a throw here leaves the peer without handlers
// that point to a dead role. The handlers capture this, so the role must live for as long as the
// peer can deliver packets to them.
GameServerRole::GameServerRole(GamePeer& peer, PeerData data, Options options)
    : peer_(peer), options_(options), keys_(std::make_unique<Keys>()), data_(std::move(data)),
      autoReady_(options.autoReady) {
    keys_->rsa = EVP_RSA_gen(static_cast<unsigned>(options_.keyBits));
    keys_->other = EVP_EC_gen("P-256");
    if (!keys_->rsa || !keys_->other) throw std::runtime_error("cannot make the key pair");
    keys_->pem = Encode(keys_->rsa, "SubjectPublicKeyInfo");
    keys_->rsaPem = Encode(keys_->rsa, "type-specific");
    keys_->otherPem = Encode(keys_->other, "SubjectPublicKeyInfo");
    using P = GamePacket;
    peer_.On(Packet::LOGIN_SYN_REQ, [this](GamePeer&, GamePeer::ConnId c, const P& p) { OnSyn(c, p); });
    peer_.On(Packet::LOGIN_ACK_REQ, [this](GamePeer&, GamePeer::ConnId c, const P& p) { OnAck(c, p); });
    peer_.On(Packet::QUEUEINFO_REQ, [this](GamePeer&, GamePeer::ConnId c, const P& p) { OnQueue(c, p); });
    peer_.On(Packet::LISTROLE_REQ, [this](GamePeer&, GamePeer::ConnId c, const P& p) { OnListRole(c, p); });
    peer_.On(Packet::CREATEROLE_REQ, [this](GamePeer&, GamePeer::ConnId c, const P& p) { OnCreateRole(c, p); });
    peer_.On(Packet::REMOVEROLE_REQ, [this](GamePeer&, GamePeer::ConnId c, const P& p) { OnRemoveRole(c, p); });
    peer_.On(Packet::ENTERROLE_REQ, [this](GamePeer&, GamePeer::ConnId c, const P& p) { OnEnterRole(c, p); });
}

// stopping_ is set under delayMutex_ so that a waiting thread cannot miss it between its check and
// its sleep. The lock must be released before the joins, because the woken threads need it to
// leave their wait.
GameServerRole::~GameServerRole() {
    {
        std::lock_guard lock(delayMutex_);
        stopping_ = true;
    }
    delayCv_.notify_all();
    for (std::thread& t : delayed_) t.join();
}

void GameServerRole::SetKeyForm(KeyForm form) {
    std::lock_guard lock(mutex_);
    keyForm_ = form;
}
// Affects SYN replies still to come; an acknowledge already under way is checked against lastSyn_.
void GameServerRole::SetSyn(int32_t syn) {
    std::lock_guard lock(mutex_);
    syn_ = syn;
}
void GameServerRole::SetGoBackCode(int32_t code) {
    std::lock_guard lock(mutex_);
    gobackCode_ = code;
}
// Changes the role's own copy of the data, so Data() shows the new value too.
void GameServerRole::SetQueue(int32_t queue) {
    std::lock_guard lock(mutex_);
    data_.queue = queue;
}
void GameServerRole::SetAutoReady(bool ready) {
    std::lock_guard lock(mutex_);
    autoReady_ = ready;
}
// Always the RSA key, whatever form SetKeyForm chose. No lock is needed, as the keys do not change
// after construction.
std::string GameServerRole::PublicKeyPem() const { return keys_->pem; }

std::vector<GameServerRole::Handshake> GameServerRole::Handshakes() const {
    std::lock_guard lock(mutex_);
    return handshakes_;
}

PeerData GameServerRole::Data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

// False tells the handler to stop without answering: Silent leaves the connection open, Drop cuts
// it. AnswerAndDrop passes here and takes effect in Finish, after the reply.
bool GameServerRole::Prepare(GamePeer::ConnId conn, uint16_t id) {
    switch (script_.Mode(id)) {
        case ReplyMode::Silent: return false;
        case ReplyMode::Drop: peer_.Drop(conn); return false;
        default: return true;
    }
}

void GameServerRole::Finish(GamePeer::ConnId conn, uint16_t id) {
    if (script_.Mode(id) == ReplyMode::AnswerAndDrop) peer_.Drop(conn);
}

// The caller holds mutex_. The search runs from the newest entry because each decoded acknowledge
// appends one and a connection may have several. A connection without an entry gets the newest
// session's account, and 0 comes back when there are no sessions at all.
uint64_t GameServerRole::AccountOf(GamePeer::ConnId conn) const {
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
        if (it->conn == conn) return it->accid;
    return sessions_.empty() ? 0 : sessions_.back().accid;
}

// Searches in the same order as AccountOf, so under one lock both answers come from the same
// session.
int32_t GameServerRole::ZoneOf(GamePeer::ConnId conn) const {
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
        if (it->conn == conn) return it->zone;
    return sessions_.empty() ? 0 : sessions_.back().zone;
}

void GameServerRole::OnSyn(GamePeer::ConnId conn, const GamePacket&) {
    if (!Prepare(conn, Packet::LOGIN_SYN_REQ)) return;
    Packet::LoginSynRep rep;
    {
        std::lock_guard lock(mutex_);
        switch (keyForm_) {
            case KeyForm::Pem: rep.set_public_key(keys_->pem); break;
            case KeyForm::Bare: rep.set_public_key(Bare(keys_->pem)); break;
            case KeyForm::RsaPem: rep.set_public_key(keys_->rsaPem); break;
            case KeyForm::NotRsa: rep.set_public_key(keys_->otherPem); break;
            case KeyForm::Empty: break;
        }
        // Remembers the number really sent, so that a SetSyn between this reply and the
        // acknowledge does not upset the check in OnAck.
        lastSyn_ = syn_;
        rep.set_syn(syn_);
        rep.set_task_id(77);
        rep.set_version(data_.serverVersion);
    }
    peer_.Reply(conn, Packet::LOGIN_SYN_REP, rep);
    Finish(conn, Packet::LOGIN_SYN_REQ);
}

// The handshake and the session are stored before Prepare is asked, so an acknowledge that the
// script leaves unanswered still shows up in Handshakes().
void GameServerRole::OnAck(GamePeer::ConnId conn, const GamePacket& p) {
    Packet::LoginAckReq req;
    if (!Decode(p, req)) return;
    Handshake h;
    int32_t queue = 0;
    bool ready = false;
    int32_t goback = 2;
    double queueSeconds = 0;
    {
        std::lock_guard lock(mutex_);
        h.syn = lastSyn_;
        h.ack = req.ack();
        h.isfirst = req.isfirst();
        h.taskId = req.task_id();
        h.zone = req.zone();
        h.accid = req.token().accid();
        h.os = req.token().os();
        h.secretKey = req.secret_key();
        h.secret = keys_->Decrypt(Base64Decode(req.secret_key()));
        // The client must answer with the syn plus one: 1001 for a syn of 1000.
        h.ackMatches = req.ack() == lastSyn_ + 1;
        h.secretValid = h.secret.size() == 12;
        // The range '!' to '~' leaves out the space and control characters. A failed decryption
        // that gave an empty string is already ruled out by the length check.
        for (char c : h.secret) h.secretValid = h.secretValid && c >= '!' && c <= '~';
        handshakes_.push_back(h);
        // A first login states its own account and zone. Any other acknowledge inherits them:
        // asking for connection 0 falls through to the newest session unless an entry carries that
        // id. If connection 1 logged in as account 42 in zone 3, a reconnect on connection 2 is
        // stored as 2, 42, 3.
        if (req.isfirst()) sessions_.push_back(Session{conn, h.accid, h.zone});
        else sessions_.push_back(Session{conn, AccountOf(0), ZoneOf(0)});
        queue = data_.queue;
        queueSeconds = data_.queueSeconds;
        ready = autoReady_;
        goback = gobackCode_;
    }
    if (!Prepare(conn, Packet::LOGIN_ACK_REQ)) return;
    // A wrong ack outranks a bad secret. A scripted code replaces either verdict, and a scripted 0
    // also sets off the queue and ready notices below.
    int32_t code = h.ackMatches ? (h.secretValid ? 0 : Packet::LoginAckRep::VERIFY_ERROR) : Packet::LoginAckRep::SEQ_ERROR;
    if (auto forced = script_.Code(Packet::LOGIN_ACK_REQ)) code = *forced;
    Packet::LoginAckRep rep;
    rep.set_errcode(static_cast<Packet::LoginAckRep_ErrorCode>(code));
    rep.set_gobackcode(static_cast<Packet::LoginAckRep_GoBackCode>(goback));
    peer_.Reply(conn, Packet::LOGIN_ACK_REP, rep);
    // Reconnects get only the reply. For a first login with ready set, a queue of 0 brings the
    // ready notice at once; a queue of 5 with 2 seconds brings the queue notice now and the ready
    // one 2 seconds later; a queue of 5 with 0 seconds brings both now. Without ready, only the
    // queue notice is sent.
    if (code == 0 && h.isfirst) {
        if (queue > 0) SendQueue(conn, queue);
        if (ready && queue > 0 && queueSeconds > 0) {
            // The queue moves on its own: ready once its time is over (unless the role stops first).
            std::lock_guard lock(delayMutex_);
            // Checked under the same lock the destructor uses, so no thread is added once it has
            // begun joining.
            if (!stopping_) {
                delayed_.emplace_back([this, conn, queueSeconds] {
                    std::unique_lock wait(delayMutex_);
                    // Returns true only when the role is stopping; running out of time gives false
                    // and goes on to the notice.
                    if (delayCv_.wait_for(wait, std::chrono::duration<double>(queueSeconds), [this] { return stopping_; }))
                        return;
                    // OnAck takes delayMutex_ while the peer's mutex is held, so sending with
                    // delayMutex_ still locked would take the two in the opposite order and could
                    // deadlock.
                    wait.unlock();
                    SendGameReady(conn);
                });
            }
        } else if (ready) {
            SendGameReady(conn);
        }
    }
    Finish(conn, Packet::LOGIN_ACK_REQ);
}

// The answer is the same QUEUEINFO_SYNC message that a login gets. The number stays as set by the
// data or SetQueue and does not count down by itself.
void GameServerRole::OnQueue(GamePeer::ConnId conn, const GamePacket&) {
    if (!Prepare(conn, Packet::QUEUEINFO_REQ)) return;
    int32_t queue;
    {
        std::lock_guard lock(mutex_);
        queue = data_.queue;
    }
    SendQueue(conn, queue);
    Finish(conn, Packet::QUEUEINFO_REQ);
}

void GameServerRole::OnListRole(GamePeer::ConnId conn, const GamePacket&) {
    if (!Prepare(conn, Packet::LISTROLE_REQ)) return;
    Packet::ListRoleRep rep;
    {
        std::lock_guard lock(mutex_);
        uint64_t accid = AccountOf(conn);
        int32_t zone = ZoneOf(conn);
        int32_t code = script_.Code(Packet::LISTROLE_REQ).value_or(0);
        rep.set_errcode(static_cast<Packet::ListRoleRep_ErrorCode>(code));
        if (code == 0) {
            for (const PeerData::GameRole& r : data_.gameRoles) {
                // Roles of the same account in another zone are left out. Having no match is not
                // an error: the reply carries code 0 and an empty list.
                if (r.accid != accid || r.zone != zone) continue;
                Packet::ListRoleRep_RoleInfo* info = rep.add_rolelist();
                info->set_id(r.id);
                info->set_nickname(r.nickname);
                info->set_role(r.role);
            }
        }
    }
    peer_.Reply(conn, Packet::LISTROLE_REP, rep);
    Finish(conn, Packet::LISTROLE_REQ);
}

// A nickname must be non-empty and unused in the whole role list, whatever the account or zone.
// The scripted code is applied before anything is stored, so a forced error creates no role and a
// forced 0 creates one even under a name already taken.
void GameServerRole::OnCreateRole(GamePeer::ConnId conn, const GamePacket& p) {
    Packet::CreateRoleReq req;
    if (!Decode(p, req) || !Prepare(conn, Packet::CREATEROLE_REQ)) return;
    Packet::CreateRoleRep rep;
    {
        std::lock_guard lock(mutex_);
        int32_t code = req.nickname().empty() ? Packet::CreateRoleRep::NAME_ILLEGAL : 0;
        for (const PeerData::GameRole& r : data_.gameRoles)
            if (r.nickname == req.nickname()) code = Packet::CreateRoleRep::NAME_DUPLICATE;
        if (auto forced = script_.Code(Packet::CREATEROLE_REQ)) code = *forced;
        rep.set_errcode(static_cast<Packet::CreateRoleRep_ErrorCode>(code));
        if (code == 0) {
            // The counter is raised first, so with its starting value of 900000 the first new role
            // gets id 900001.
            PeerData::GameRole role{AccountOf(conn), ZoneOf(conn), ++nextRoleId_, req.nickname(), req.role()};
            data_.gameRoles.push_back(role);
            rep.set_roleid(role.id);
            rep.set_nickname(role.nickname);
            // The clock gives milliseconds and the field takes seconds: 1700000000123 becomes
            // 1700000000.
            rep.set_create_time(static_cast<uint64_t>(engine::Clock::Current().UtcMillis() / 1000));
        }
    }
    peer_.Reply(conn, Packet::CREATEROLE_REP, rep);
    Finish(conn, Packet::CREATEROLE_REQ);
}

void GameServerRole::OnRemoveRole(GamePeer::ConnId conn, const GamePacket& p) {
    Packet::RemoveRoleReq req;
    if (!Decode(p, req) || !Prepare(conn, Packet::REMOVEROLE_REQ)) return;
    Packet::RemoveRoleRep rep;
    {
        std::lock_guard lock(mutex_);
        // Stands as the answer when no role has the requested id.
        int32_t code = Packet::RemoveRoleRep::PARAM_ERROR;
        for (auto it = data_.gameRoles.begin(); it != data_.gameRoles.end(); ++it) {
            if (it->id == req.roleid()) {
                data_.gameRoles.erase(it);
                code = 0;
                // Erasing invalidates the iterator, so the loop must end here.
                break;
            }
        }
        if (auto forced = script_.Code(Packet::REMOVEROLE_REQ)) code = *forced;
        rep.set_errcode(static_cast<Packet::RemoveRoleRep_ErrorCode>(code));
        rep.set_roleid(req.roleid());
    }
    peer_.Reply(conn, Packet::REMOVEROLE_REP, rep);
    Finish(conn, Packet::REMOVEROLE_REQ);
}

void GameServerRole::OnEnterRole(GamePeer::ConnId conn, const GamePacket& p) {
    Packet::EnterRoleReq req;
    if (!Decode(p, req) || !Prepare(conn, Packet::ENTERROLE_REQ)) return;
    Packet::EnterRoleRep rep;
    {
        std::lock_guard lock(mutex_);
        int32_t code = Packet::EnterRoleRep::PARAM_ERROR;
        for (const PeerData::GameRole& r : data_.gameRoles)
            if (r.id == req.roleid()) code = 0;
        if (auto forced = script_.Code(Packet::ENTERROLE_REQ)) code = *forced;
        rep.set_errcode(static_cast<Packet::EnterRoleRep_ErrorCode>(code));
    }
    peer_.Reply(conn, Packet::ENTERROLE_REP, rep);
    // Looks at the final code, so a scripted 0 also triggers the follow-up messages and a scripted
    // error holds them back.
    if (rep.errcode() == 0) {
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sends;
        {
            std::lock_guard lock(mutex_);
            // Copied, not moved, so that the next role entry sends the same list again; the loop
            // below may then empty its own copy.
            sends = afterEnter_;
        }
        for (auto& [id, body] : sends) peer_.ReplyBody(conn, id, std::move(body));
    }
    Finish(conn, Packet::ENTERROLE_REQ);
}

// Replaces the whole list; an empty one turns the follow-up messages off.
void GameServerRole::SetSendsAfterEnter(std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sends) {
    std::lock_guard lock(mutex_);
    afterEnter_ = std::move(sends);
}

void GameServerRole::SendGameReady(GamePeer::ConnId conn) { peer_.Reply(conn, Packet::GAMEREADY_NTF, Packet::GameReadyNtf{}); }

void GameServerRole::SendQueue(GamePeer::ConnId conn, int32_t waitnum) {
    Packet::QueueInfoSync sync;
    sync.set_waitnum(waitnum);
    peer_.Reply(conn, Packet::QUEUEINFO_SYNC, sync);
}

void GameServerRole::SendLogout(GamePeer::ConnId conn, int32_t reason) {
    Packet::LogoutNtf ntf;
    ntf.set_reason(static_cast<Packet::LogoutNtf_Reason>(reason));
    peer_.Reply(conn, Packet::LOGOUT_NTF, ntf);
}

// The times go out exactly as given; the engine clock is not consulted.
void GameServerRole::SendServerTime(GamePeer::ConnId conn, int64_t time, int64_t localTime, int64_t startTime,
                                    int64_t mergeTime) {
    Packet::ServerTimeSync sync;
    sync.set_time(time);
    sync.set_local_time(localTime);
    sync.set_start_time(startTime);
    sync.set_merge_time(mergeTime);
    peer_.Reply(conn, Packet::SERVERTIME_SYNC, sync);
}

}  // namespace krel::tools
