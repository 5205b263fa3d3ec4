-- The Lua side of `protobuf.c` in the shape scripts ship it (Lua 5.1 form):
-- register descriptor sets, encode tables through writers, decode through the
-- event decoder into tables whose sub-messages expand on first use and whose
-- absent fields read their defaults, and positional pack / unpack.
local c = require "protobuf.c"

local setmetatable, getmetatable, rawget, rawset = setmetatable, getmetatable, rawget, rawset
local type, pairs, ipairs, assert, error, tostring, select = type, pairs, ipairs, assert, error, tostring, select
local pcall, io, string, table = pcall, io, string, table

-- The module is the global table `protobuf` whose field `c` is the C module.
module "protobuf"

local P = c._env_new()
local GC = c._gc(P)

local INT, REAL, BOOL, ENUM, STRING, MESSAGE, FIXED64, FIXED32, BYTES, INT64, UINT = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
local REPEATED = 128

function lasterror()
  return c._last_error(P)
end

function register(buffer)
  c._env_register(P, buffer)
end

function register_file(filename)
  local f = assert(io.open(filename, "rb"))
  local buffer = f:read "*a"
  f:close()
  c._env_register(P, buffer)
end

-- ---- encode ----

local encode_message

local setters = {
  [INT] = c._wmessage_integer,
  [REAL] = c._wmessage_real,
  [BOOL] = function(w, k, v) c._wmessage_integer(w, k, v and 1 or 0) end,
  [ENUM] = c._wmessage_string,
  [STRING] = c._wmessage_string,
  [BYTES] = c._wmessage_string,
  [FIXED64] = c._wmessage_int64,
  [FIXED32] = c._wmessage_int32,
  [INT64] = c._wmessage_int52,
  [UINT] = c._wmessage_uint52,
}

-- One writer function per (type, key), made on first use.
local encode_cache = setmetatable({}, { __index = function(cache, typename)
  local fields = setmetatable({}, { __index = function(fields, key)
    local code, subtype = c._env_type(P, typename, key)
    assert(code ~= 0, key)
    local base = code % REPEATED
    local write
    if base == MESSAGE then
      write = function(w, k, v) encode_message(c._wmessage_message(w, k), subtype, v) end
    else
      write = setters[base]
    end
    local fn = write
    if code >= REPEATED then
      fn = function(w, k, v)
        for _, item in ipairs(v) do write(w, k, item) end
      end
    end
    fields[key] = fn
    return fn
  end })
  cache[typename] = fields
  return fields
end })

encode_message = function(w, typename, tbl)
  local fields = encode_cache[typename]
  for k, v in pairs(tbl) do
    fields[k](w, k, v)
  end
end

function encode(message, t, func, ...)
  local w = c._wmessage_new(P, message)
  assert(w, message)
  local ok, err = pcall(encode_message, w, message, t)
  if not ok then
    c._wmessage_delete(w)
    error(err, 2)
  end
  if func then
    local buffer, len = c._wmessage_buffer(w)
    local ret = func(buffer, len, ...)
    c._wmessage_delete(w)
    return ret
  end
  local s = c._wmessage_buffer_string(w)
  c._wmessage_delete(w)
  return s
end

-- ---- decode ----

local default_meta

-- Sub-messages stay { typename, bytes } until first read.
local lazy_meta = {}

local function decode_callback(typename, bytes)
  return setmetatable({ typename, bytes }, lazy_meta)
end

local function expand(t)
  local typename, bytes = rawget(t, 1), rawget(t, 2)
  rawset(t, 1, nil)
  rawset(t, 2, nil)
  setmetatable(t, nil)
  if not c._decode(P, decode_callback, t, typename, bytes) then
    error("decode " .. typename .. " failed: " .. c._last_error(P))
  end
  return setmetatable(t, default_meta[typename])
end

lazy_meta.__index = function(t, key)
  return expand(t)[key]
end

local getters = {
  [INT] = c._rmessage_integer,
  [REAL] = c._rmessage_real,
  [BOOL] = function(r, k) return c._rmessage_integer(r, k) ~= 0 end,
  [ENUM] = c._rmessage_string,
  [STRING] = c._rmessage_string,
  [BYTES] = c._rmessage_string,
  [FIXED64] = c._rmessage_int64,
  [FIXED32] = c._rmessage_int32,
  [INT64] = c._rmessage_int52,
  [UINT] = c._rmessage_uint52,
}

-- Per type: a metatable serving absent fields from a default reader.
default_meta = setmetatable({}, { __index = function(cache, typename)
  local reader
  local values = {}
  local meta = {}
  meta.__index = function(t, key)
    local v = values[key]
    if v ~= nil then return v end
    local code, subtype = c._env_type(P, typename, key)
    if code == 0 then error("unknown field '" .. tostring(key) .. "' of " .. typename, 2) end
    if code >= REPEATED then return {} end
    if code == MESSAGE then
      v = setmetatable({}, default_meta[subtype])
    else
      if not reader then
        reader = c._rmessage_new(P, typename, "")
        c._add_rmessage(GC, reader)
      end
      v = getters[code](reader, key, 0)
    end
    values[key] = v
    return v
  end
  cache[typename] = meta
  return meta
end })

function decode(typename, buffer, length)
  local ret = {}
  local ok = c._decode(P, decode_callback, ret, typename, buffer, length)
  if ok then
    return setmetatable(ret, default_meta[typename])
  end
  return false, c._last_error(P)
end

-- ---- patterns ----

local pattern_letters = {
  [INT] = { "%d", "i" }, [REAL] = { "%F", "r" }, [BOOL] = { "%d", "b" }, [ENUM] = { "%d", "i" },
  [STRING] = { "%s", "s" }, [BYTES] = { "%s", "s" }, [MESSAGE] = { "%s", "m" }, [FIXED64] = { "%D", "x" },
  [FIXED32] = { "%d", "p" }, [INT64] = { "%D", "d" }, [UINT] = { "%D", "u" },
}

local pattern_cache = setmetatable({}, { __index = function(cache, format)
  local typename
  local cfmt, lfmt = { "@" }, {}
  for word in format:gmatch("%S+") do
    if not typename then
      typename = word
    else
      local code = c._env_type(P, typename, word)
      assert(code ~= 0, word)
      local letters = pattern_letters[code % REPEATED]
      if code >= REPEATED then
        cfmt[#cfmt + 1] = word .. " %a"
        lfmt[#lfmt + 1] = letters[2]:upper()
      else
        cfmt[#cfmt + 1] = word .. " " .. letters[1]
        lfmt[#lfmt + 1] = letters[2]
      end
    end
  end
  local pattern = c._pattern_new(P, typename, table.concat(cfmt, " "))
  c._add_pattern(GC, pattern)
  local luafmt = table.concat(lfmt)
  local entry = { pattern, luafmt, c._pattern_size(luafmt) }
  cache[format] = entry
  return entry
end })

function pack(pattern, ...)
  local p = pattern_cache[pattern]
  return c._pattern_pack(p[1], p[2], p[3], ...)
end

function unpack(pattern, buffer, length)
  local p = pattern_cache[pattern]
  return c._pattern_unpack(p[1], p[2], p[3], buffer, length)
end

-- ---- the rest ----

function check(typename, field)
  if field == nil then
    return c._env_type(P, typename)
  end
  return c._env_type(P, typename, field)
end

function enum_id(enum_type, enum_name)
  return c._env_enum_id(P, enum_type, enum_name)
end

-- Gives `tbl` (and its sub-messages) the default metatables of `typename`.
function default(typename, tbl)
  tbl = tbl or {}
  for k, v in pairs(tbl) do
    if type(k) == "string" and type(v) == "table" and getmetatable(v) == nil then
      local code, subtype = c._env_type(P, typename, k)
      if code == MESSAGE then default(subtype, v) end
    end
  end
  return setmetatable(tbl, default_meta[typename])
end

-- Expands every lazy sub-table, recursively.
function extract(tbl)
  if getmetatable(tbl) == lazy_meta then expand(tbl) end
  for _, v in pairs(tbl) do
    if type(v) == "table" then extract(v) end
  end
  return tbl
end
