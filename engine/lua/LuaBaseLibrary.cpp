/*
 * Holds the script library as one Lua chunk in a string literal and hands it out as a view.
 * Running the chunk needs __krel_log set beforehand, since it is captured once; __krel_routines
 * may come later, because StartCoroutine looks for it again while it is nil. The chunk leaves
 * __krel_beat for the host: its three functions raise the beat events, and each handler runs under
 * xpcall, so one that fails is logged and the others still run. Wait helpers yield a tag, such as
 * "seconds", and leave resuming to whatever drives the routine.
 */
#include "engine/lua/LuaBaseLibrary.h"

namespace engine::lua {

namespace {
// A raise walks a snapshot of the list, so the removed flag is what stops a handler taken out
// midway. Value types compare with a tolerance of 1e-5 per component, and missing constructor
// arguments become 0. Euler's factor is pi / 360 because a quaternion takes half angles: Euler(0,
// 90, 0) gives about (0, 0.707, 0, 0.707), which turns Vector3(0, 0, 1) into (1, 0, 0). That
// rotation formula holds for unit quaternions. ids[co] is -1 before routines.start so that waits
// pass inRoutine should the body run at once.
const char kSource[] = R"LUA(
local rawget, rawset, setmetatable, type, select, xpcall = rawget, rawset, setmetatable, type, select, xpcall
local traceback, sqrt, abs, floor = debug.traceback, math.sqrt, math.abs, math.floor
local log = __krel_log
local registry = debug.getregistry()

-- Events: ev:Add(fn [, self]) -> handler, ev:Remove(fn [, self]) or ev:Remove(handler),
-- ev(...) raises; handlers added while raising run from the next raise.
local Event = {}
Event.__index = Event
function event(name)
  return setmetatable({ name = name or "event", list = {} }, Event)
end
function Event:Add(fn, obj)
  if type(fn) ~= "function" then error("event:Add needs a function", 2) end
  local h = { fn = fn, obj = obj }
  self.list[#self.list + 1] = h
  return h
end
function Event:Remove(fn, obj)
  local list = self.list
  for i = 1, #list do
    local h = list[i]
    if h == fn or (h.fn == fn and h.obj == obj) then
      h.removed = true
      table.remove(list, i)
      return true
    end
  end
  return false
end
function Event:Count() return #self.list end
function Event:Clear()
  for i = 1, #self.list do self.list[i].removed = true end
  self.list = {}
end
Event.__call = function(self, ...)
  local snapshot = { unpack(self.list) }
  local n = select("#", ...)
  local args = { ... }
  for i = 1, #snapshot do
    local h = snapshot[i]
    if not h.removed then
      local ok, err
      if h.obj ~= nil then
        ok, err = xpcall(function() return h.fn(h.obj, unpack(args, 1, n)) end, traceback)
      else
        ok, err = xpcall(function() return h.fn(unpack(args, 1, n)) end, traceback)
      end
      if not ok then log("exception", "[" .. self.name .. "] " .. tostring(err)) end
    end
  end
end

UpdateBeat = event("UpdateBeat")
LateUpdateBeat = event("LateUpdateBeat")
FixedUpdateBeat = event("FixedUpdateBeat")
__krel_beat = {
  Update = function(dt, udt) UpdateBeat(dt, udt) end,
  LateUpdate = function() LateUpdateBeat() end,
  FixedUpdate = function(fdt) FixedUpdateBeat(fdt) end,
}

print = function(...)
  local n = select("#", ...)
  local parts = {}
  for i = 1, n do parts[i] = tostring((select(i, ...))) end
  log("info", table.concat(parts, "\t"))
end

-- Value types: plain tables with a shared metatable.
local function valuetype(name, fields)
  local T = {}
  T.__index = T
  T.__name = name
  registry["krel.vt." .. name] = T
  T.New = function(...)
    local v = {}
    for i = 1, #fields do v[fields[i]] = select(i, ...) or 0 end
    return setmetatable(v, T)
  end
  setmetatable(T, { __call = function(_, ...) return T.New(...) end })
  T.__eq = function(a, b)
    for i = 1, #fields do
      local f = fields[i]
      if abs(a[f] - b[f]) > 1e-5 then return false end
    end
    return true
  end
  T.__tostring = function(v)
    local parts = {}
    for i = 1, #fields do parts[i] = string.format("%.2f", v[fields[i]]) end
    return "(" .. table.concat(parts, ", ") .. ")"
  end
  T.Clone = function(v)
    local c = {}
    for i = 1, #fields do c[fields[i]] = v[fields[i]] end
    return setmetatable(c, T)
  end
  return T
end

local function vector(name, fields)
  local T = valuetype(name, fields)
  local n = #fields
  local function map2(a, b, op)
    local v = {}
    for i = 1, n do local f = fields[i]; v[f] = op(a[f], b[f]) end
    return setmetatable(v, T)
  end
  T.__add = function(a, b) return map2(a, b, function(x, y) return x + y end) end
  T.__sub = function(a, b) return map2(a, b, function(x, y) return x - y end) end
  T.__unm = function(a)
    local v = {}
    for i = 1, n do local f = fields[i]; v[f] = -a[f] end
    return setmetatable(v, T)
  end
  T.__mul = function(a, b)
    if type(a) == "number" then a, b = b, a end
    if type(b) == "number" then
      local v = {}
      for i = 1, n do local f = fields[i]; v[f] = a[f] * b end
      return setmetatable(v, T)
    end
    return map2(a, b, function(x, y) return x * y end)
  end
  T.__div = function(a, d)
    local v = {}
    for i = 1, n do local f = fields[i]; v[f] = a[f] / d end
    return setmetatable(v, T)
  end
  T.Dot = function(a, b)
    local s = 0
    for i = 1, n do local f = fields[i]; s = s + a[f] * b[f] end
    return s
  end
  T.SqrMagnitude = function(a) return T.Dot(a, a) end
  T.Magnitude = function(a) return sqrt(T.Dot(a, a)) end
  T.Normalize = function(a)
    local m = T.Magnitude(a)
    if m > 1e-5 then return a / m end
    return T.New()
  end
  T.Distance = function(a, b) return T.Magnitude(a - b) end
  T.Lerp = function(a, b, t)
    if t < 0 then t = 0 elseif t > 1 then t = 1 end
    return a + (b - a) * t
  end
  T.Set = function(a, ...)
    for i = 1, n do a[fields[i]] = select(i, ...) or 0 end
    return a
  end
  return T
end

Vector2 = vector("Vector2", { "x", "y" })
Vector3 = vector("Vector3", { "x", "y", "z" })
Vector4 = vector("Vector4", { "x", "y", "z", "w" })
Vector3.Cross = function(a, b)
  return Vector3.New(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end
Color = vector("Color", { "r", "g", "b", "a" })
Rect = valuetype("Rect", { "x", "y", "width", "height" })
Rect.Contains = function(r, p)
  return p.x >= r.x and p.x < r.x + r.width and p.y >= r.y and p.y < r.y + r.height
end

Quaternion = valuetype("Quaternion", { "x", "y", "z", "w" })
Quaternion.Identity = function() return Quaternion.New(0, 0, 0, 1) end
local function qmul(a, b)
  return Quaternion.New(
    a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
    a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
    a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
    a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end
Quaternion.__mul = function(a, b)
  if getmetatable(b) == Vector3 then
    -- rotate the vector
    local u = Vector3.New(a.x, a.y, a.z)
    local t = Vector3.Cross(u, b) * 2
    return b + t * a.w + Vector3.Cross(u, t)
  end
  return qmul(a, b)
end
-- Degrees; applied Z, then X, then Y.
Quaternion.Euler = function(x, y, z)
  if type(x) == "table" then x, y, z = x.x, x.y, x.z end
  local r = math.pi / 360
  local qx = Quaternion.New(math.sin(x * r), 0, 0, math.cos(x * r))
  local qy = Quaternion.New(0, math.sin(y * r), 0, math.cos(y * r))
  local qz = Quaternion.New(0, 0, math.sin(z * r), math.cos(z * r))
  return qmul(qmul(qy, qx), qz)
end
Quaternion.Inverse = function(q)
  local n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w
  if n < 1e-12 then return Quaternion.Identity() end
  return Quaternion.New(-q.x / n, -q.y / n, -q.z / n, q.w / n)
end
Quaternion.Dot = function(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end

-- Routines.
local routines = __krel_routines
local ids = setmetatable({}, { __mode = "k" })
local yield, running, create = coroutine.yield, coroutine.running, coroutine.create
local function inRoutine(what)
  local co = running()
  if co == nil or ids[co] == nil then error(what .. " must be called inside a routine started by StartCoroutine", 3) end
end
function StartCoroutine(fn, ...)
  routines = routines or __krel_routines
  if routines == nil then error("script routines are not available", 2) end
  local co = create(fn)
  ids[co] = -1
  local id = routines.start(co, ...)
  if id == 0 then ids[co] = nil; return nil end
  ids[co] = id
  return co
end
function StopCoroutine(co)
  local id = co and ids[co]
  if id and id > 0 and routines then routines.stop(id) end
end
function IsCoroutineRunning(co)
  local id = co and ids[co]
  return id ~= nil and id > 0 and routines ~= nil and routines.running(id)
end
function WaitForSeconds(t) inRoutine("WaitForSeconds"); return yield("seconds", t) end
function WaitForFixedUpdate() inRoutine("WaitForFixedUpdate"); return yield("fixed") end
function WaitForEndOfFrame() inRoutine("WaitForEndOfFrame"); return yield("endofframe") end
function Yield() inRoutine("Yield"); return yield("frame") end
function WaitForRoutine(co)
  inRoutine("WaitForRoutine")
  local id = co and ids[co]
  if not id or id <= 0 then return end
  return yield("routine", id)
end
)LUA";
}  // namespace

std::string_view BaseLibrarySource() { return std::string_view(kSource, sizeof(kSource) - 1); }

}  // namespace engine::lua
