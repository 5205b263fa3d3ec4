// No script can crash the process through the binding: every native function
// a script can reach (module tables, class tables, metatables, upvalues, the
// registry) is called with hostile arguments under pcall. Run under the
// sanitizers, a bad read or write fails the test run.
#include <gtest/gtest.h>

#include <filesystem>

#include "LuaClientFixture.h"

namespace krel::test {
namespace {

const char* kFuzz = R"LUA(
local skipTables = {}
for _, t in ipairs({string, table, math, os, io, debug, coroutine, package, jit or {}, bit or {}, ffi or {},
                    package.loaded.cjson or {}, package.loaded["cjson.safe"] or {}, package.loaded.lpeg or {},
                    package.loaded.socket or {}, package.loaded["socket.core"] or {}}) do
  skipTables[t] = true
end
local skipFns = {}
for _, name in ipairs({"assert", "collectgarbage", "dofile", "error", "getfenv", "getmetatable", "ipairs", "load",
                       "loadfile", "loadstring", "module", "next", "pairs", "pcall", "print", "rawequal", "rawget",
                       "rawset", "require", "select", "setfenv", "setmetatable", "tonumber", "tostring", "type",
                       "unpack", "xpcall", "newproxy", "gcinfo"}) do
  if _G[name] then skipFns[_G[name]] = true end
end

-- Collect every native function reachable from the roots.
local seen, natives, queue = {}, {}, {}
local function visit(v)
  if v == nil or seen[v] then return end
  local t = type(v)
  if t ~= "table" and t ~= "function" and t ~= "userdata" then return end
  if skipTables[v] then return end
  seen[v] = true
  queue[#queue + 1] = v
end
local getinfo, getupvalue, getregistry, rawgetmeta = debug.getinfo, debug.getupvalue, debug.getregistry, debug.getmetatable
visit(_G)
visit(getregistry())
-- Instances of every class with a constructor that takes nothing.
local instances = {}
local head = 1
local function drain()
  while head <= #queue do
    local v = queue[head]
    head = head + 1
    local t = type(v)
    visit(rawgetmeta(v))
    if t == "table" then
      for k, x in next, v do
        visit(k)
        visit(x)
      end
    elseif t == "function" then
      if getinfo(v, "S").what == "C" then
        if not skipFns[v] then natives[#natives + 1] = v end
      end
      for i = 1, 255 do
        local name, up = getupvalue(v, i)
        if name == nil then break end
        visit(up)
      end
    end
  end
end
drain()
for v in pairs(seen) do
  if type(v) == "table" then
    local ok, new = pcall(rawget, v, "New")
    if ok and type(new) == "function" then
      local okNew, obj = pcall(new)
      if okNew and type(obj) == "userdata" then instances[#instances + 1] = obj; visit(obj) end
    end
  end
end
drain()

local raising = function() error("raised by a callback") end
local hostileIndex = setmetatable({}, {__index = function() error("raised by __index") end,
                                       __newindex = function() error("raised by __newindex") end})
local values = {false, true, 0, -1, 0 / 0, math.huge, -math.huge, 1e300, 2 ^ 63, -2 ^ 63, 4294967296.5,
                "", string.rep("x", 1048576), "\0\255", "1e999", raising, hostileIndex, {}, {1, 2, 3},
                coroutine.create(function() end), int64 and int64.new("-9223372036854775808") or 0}
for _, obj in ipairs(instances) do values[#values + 1] = obj end

local calls = 0
local function try(f, ...)
  calls = calls + 1
  pcall(f, ...)
end
for _, f in ipairs(natives) do
  try(f)
  try(f, nil)
  try(f, nil, nil, nil)
  for i, v in ipairs(values) do
    try(f, v)
    try(f, v, v)
    try(f, values[(i % #values) + 1], v, nil)
    try(f, v, "name", v)
  end
end
return #natives, calls
)LUA";

class BindingFuzz : public LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        // Functions that take paths get hostile texts too: keep them in a scratch folder.
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(cwd.path());
        PackScripts({{"Main.lua", "function Main() end"}});
        MakeLuaManager()->InitStart();
    }
    void TearDown() override {
        LuaClientFixture::TearDown();
        std::filesystem::current_path(oldCwd);
    }
    ScratchDir cwd;
    std::filesystem::path oldCwd;
};

TEST_F(BindingFuzz, HostileArgumentsRaiseLuaErrorsOnly) {
    ASSERT_TRUE(manager->HasState());
    auto r = manager->Lua()->DoStringResults(kFuzz, "=fuzz");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_GT(r[0].ToNumber(), 300) << "the walk reached the bound classes and their metatables";
    std::printf("fuzz: %g native functions, %g calls\n", r[0].ToNumber(), r[1].ToNumber());
    // The stored raising callbacks and destroyed objects meet the next frames.
    Step(0.1, 3);
    manager->Lua()->Collect();
    EXPECT_TRUE(manager->HasState());
}

TEST_F(BindingFuzz, MetamethodsCalledDirectlyRaise) {
    const char* cases[] = {
        "getmetatable(KrelEngine.Time).__newindex()",
        "getmetatable(KrelEngine.Time).__call()",
        "getmetatable(KrelEngine.GameObject.New()).__newindex()",
        "getmetatable(KrelEngine.GameObject.New()).__index()",
        "getmetatable(KrelEngine.GameObject.New()).__index(1, 'name')",
        "getmetatable(KrelEngine.GameObject.New()).__newindex({}, 'name', 'x')",
    };
    for (const char* c : cases) {
        auto r = manager->Lua()->DoStringResults(std::string("return pcall(function() return ") + c + " end)");
        ASSERT_FALSE(r.empty()) << c;
        EXPECT_FALSE(r[0].ToBool()) << c << " raises";
    }
}

}  // namespace
}  // namespace krel::test
