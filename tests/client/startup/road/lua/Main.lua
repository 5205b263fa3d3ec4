-- The scripts of the start-up road tests: they answer the hand-shake,
-- register a preload, press the login boxes and print each call they get
-- as a "[road]" line, which the tests read from the captured log.
RoadZone = 5

local function Note(text)
    print("[road] " .. text)
end

local function Host()
    return StartUpController.Instance
end

-- Runs fn on the next frame: a screen is shown before its sub-step waits.
local function Later(fn)
    local handler
    handler = function()
        UpdateBeat:Remove(handler)
        fn()
    end
    UpdateBeat:Add(handler)
end

Game = Game or {}
EnterGame = EnterGame or {}
Player = Player or {}

function Main()
    Note("Main")
    Tovrel.LuaHelper.GetGameManager():LuaOK({})
end

function Game.PreloadCustom()
    Note("PreloadCustom")
    Host():CustomPreloadPrefab("Hero", function(prefab)
        Note("preloaded Hero " .. tostring(prefab ~= nil))
    end)
end

function Game.Clear()
    Note("Clear")
end

function Game.CS2Lua(command, a, b, c)
    Note("CS2Lua " .. command .. " " .. tostring(a))
    if command == "ShowLoginUI" and a then
        Host():SetLoginUIInitialized(true)
    elseif command == "ShowGameLoginUI" and a then
        Later(function() Host():OnBtnGameLogin(RoadZone) end)
    elseif command == "ShowMessageBoxOK" then
        if RoadPressOk ~= false and b then b() end
    elseif command == "ShowMessageBoxOKCancel" then
        if RoadPressOk ~= false and b then b() end
    elseif command == "OnShowNoticeUI" then
        Note("notice " .. tostring(b))
    end
end

function Game.TotalBinaryUrl()
    local ok, result = pcall(function() return Host().TotalBinaryUrl end)
    Note("TotalBinaryUrl " .. tostring(ok) .. " " .. tostring(result))
end

function EnterGame.Enter(hasRole)
    Note("Enter " .. tostring(hasRole))
end

function EnterGame.OnServerVersionSync(version)
    Note("ServerVersion " .. tostring(version))
end

function Player.OnLogin(player, hasRole)
    Note("Player.OnLogin " .. tostring(hasRole))
end

function Player.OnLogout(player)
    Note("Player.OnLogout")
end

function Player.OnRelease(player)
    Note("Player.OnRelease")
end
