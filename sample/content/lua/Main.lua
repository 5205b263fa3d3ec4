-- The sample deployment's scripts. They answer the start-up host's calls,
-- log in with the first zone and end the run: with 0 once the game server
-- echoes their script call, with 1 on any box they are asked to show (there
-- is nobody to answer it).
local Application = KrelEngine.Application

local kCallId = 101
local kCall = "call:" .. kCallId

local function Note(text)
    print("[sample] " .. text)
end

local function Host()
    return StartUpController and StartUpController.Instance
end

Game = Game or {}
EnterGame = EnterGame or {}
Rpc = Rpc or {}

function Main()
    print("sample Main")
    if not Host() then
        -- Started without the start-up host: there is nothing to log into.
        Application.Quit(0)
        return
    end
    Tovrel.LuaHelper.GetGameManager():LuaOK({})
end

function Game.PreloadCustom()
    Note("PreloadCustom")
    Host():CustomPreloadPrefab("UI_FadeInOut_Panel", function(prefab)
        Note("preloaded UI_FadeInOut_Panel " .. tostring(prefab ~= nil))
    end)
end

local function FirstZone()
    local list = Host():GetServerList()
    local first = list and (list[1] or list[0])
    return first and first.id
end

-- A box: logged, then the run ends with 1.
local function OwnBox(command, kind)
    Note("box " .. command .. " " .. tostring(kind))
    Application.Quit(1)
end

-- The game login waits for both the game login screen and the roles.
local gameLoginShown, rolesSynced = false, false
local function TryGameLogin()
    if not (gameLoginShown and rolesSynced) then return end
    gameLoginShown = false
    local zone = FirstZone()
    Note("game login, zone " .. tostring(zone))
    Host():OnBtnGameLogin(zone)
end

function Game.CS2Lua(command, a, b, c)
    Note("CS2Lua " .. tostring(command) .. " " .. tostring(a))
    if command == "ShowLoginUI" and a then
        Host():SetLoginUIInitialized(true)
    elseif command == "OnRolesSync" then
        rolesSynced = a == true
        TryGameLogin()
    elseif command == "ShowGameLoginUI" then
        gameLoginShown = a == true
        TryGameLogin()
    elseif command == "ShowMessageBoxOK" or command == "ShowMessageBoxOKCancel"
        or command == "OnMessageBoxOKShowCS" or command == "OnMessageBoxOKCancelShowCS" then
        -- Its own boxes and the native ones the host announces alike.
        OwnBox(command, a)
    end
end

function EnterGame.Enter(hasRole)
    Note("Enter " .. tostring(hasRole))
    LuaPlayer.New():CallServerScript(kCall)
end

function EnterGame.OnServerVersionSync(version)
    Note("server version " .. tostring(version))
end

function Rpc.OnCallScript(bytes)
    if bytes == kCall then
        Note("echo " .. kCallId)
        Application.Quit(0)
    else
        Note("unexpected script call " .. tostring(bytes))
    end
end
