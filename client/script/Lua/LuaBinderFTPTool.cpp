#include "client/script/Lua/LuaBinderFTPTool.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/net/netutil/FTPTool.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"

void BindFTPTool(engine::lua::LuaState& state) {
    using Bytes = std::vector<uint8_t>;
    using Str = const std::string&;
    engine::lua::LuaModule g = state.Global();
    g.Class<NetworkCredential>("NetworkCredential")
        .Factory([](std::string user, std::string pwd) { return std::make_shared<NetworkCredential>(user, pwd); })
        .Field("UserName", &NetworkCredential::UserName)
        .Field("Password", &NetworkCredential::Password);
    g.Class<FTPTool>("FTPTool")
        .Constructor<>()
        .StaticProperty(
            "Credentials", [] { return FTPTool::Credentials(); },
            [](std::shared_ptr<NetworkCredential> c) { FTPTool::SetCredentials(std::move(c)); })
        .Static("SetUsrPwd", [](Str user, Str pwd) { FTPTool::SetUsrPwd(user, pwd); })
        .Static("Upload", [](Str host, Str path, Bytes bytes, bool mk) { FTPTool::Upload(host, path, bytes, mk); })
        .Static("Upload", [](Str host, Str path, int32_t port, Bytes bytes, bool mk) {
            FTPTool::Upload(host, path, port, bytes, mk);
        })
        .Static("UploadStrSync", [](Str host, Str path, int32_t port, Str content, bool mk) {
            FTPTool::UploadStrSync(host, path, port, content, mk);
        })
        .Static("UploadAsync", [](Str host, Str path, Bytes bytes, bool mk) { FTPTool::UploadAsync(host, path, bytes, mk); })
        .Static("UploadAsync", [](Str host, Str path, int32_t port, Bytes bytes, bool mk) {
            FTPTool::UploadAsync(host, path, port, bytes, mk);
        })
        .Static("UploadStr", [](Str host, Str path, Str content, bool mk) { FTPTool::UploadStr(host, path, content, mk); })
        .Static("UploadStr", [](Str host, Str path, int32_t port, Str content, bool mk) {
            FTPTool::UploadStr(host, path, port, content, mk);
        })
        .Static("Download", [](Str url) { FTPTool::Download(url); })
        .Static("Download", [](Str host, Str filePath) -> std::optional<Bytes> { return FTPTool::Download(host, filePath); });
}
