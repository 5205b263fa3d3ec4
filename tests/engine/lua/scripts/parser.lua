-- A small .proto parser in the way the second module's own Lua parser
-- writes its descriptor tables, encoded through that module's wrapper:
-- "extensions a to max" ends at -1, a field with options carries them with
-- the default "nil" unless it declares one, enums may nest in messages.
--
--   local parser = dofile("parser.lua")
--   local bytes = parser.compile(protobuf, "a.proto", text)
--   protobuf.register(bytes)
--
-- Covered: package, message (nested), enum (nested), optional / required /
-- repeated fields of scalar, message and enum types with [packed] and
-- [default] options, extensions ranges. Enough for the tests, no more.

local M = {}

local scalar = {
  double = "TYPE_DOUBLE", float = "TYPE_FLOAT", int64 = "TYPE_INT64", uint64 = "TYPE_UINT64",
  int32 = "TYPE_INT32", fixed64 = "TYPE_FIXED64", fixed32 = "TYPE_FIXED32", bool = "TYPE_BOOL",
  string = "TYPE_STRING", bytes = "TYPE_BYTES", uint32 = "TYPE_UINT32", sfixed32 = "TYPE_SFIXED32",
  sfixed64 = "TYPE_SFIXED64", sint32 = "TYPE_SINT32", sint64 = "TYPE_SINT64",
}

local function tokens(text)
  text = text:gsub("//[^\n]*", "")
  -- Names and numbers, quoted strings, and single symbols.
  local list = {}
  local i = 1
  while i <= #text do
    local c = text:sub(i, i)
    if c:match("%s") then
      i = i + 1
    elseif c == '"' then
      local e = assert(text:find('"', i + 1, true), "unfinished string")
      list[#list + 1] = text:sub(i, e)
      i = e + 1
    elseif c:match("[%w_%.%-]") then
      local s, e = text:find("^[%w_%.%-]+", i)
      list[#list + 1] = text:sub(s, e)
      i = e + 1
    else
      list[#list + 1] = c
      i = i + 1
    end
  end
  return list
end

local Parser = {}
Parser.__index = Parser

function Parser:next() local t = self.t[self.i]; self.i = self.i + 1; return t end
function Parser:peek() return self.t[self.i] end
function Parser:expect(v)
  local t = self:next()
  if t ~= v then error("'" .. v .. "' expected, got '" .. tostring(t) .. "'", 0) end
end

function Parser:field(label, msg)
  local ftype, name = self:next(), self:next()
  self:expect("=")
  local field = { name = name, number = tonumber(self:next()), label = "LABEL_" .. label:upper() }
  if scalar[ftype] then field.type = scalar[ftype] else field.type_name = ftype end
  if self:peek() == "[" then
    self:next()
    field.options = {}
    repeat
      local key = self:next()
      self:expect("=")
      local value = self:next()
      if key == "packed" then field.options.packed = value == "true"
      elseif key == "default" then field.default_value = value:gsub('^"(.*)"$', "%1") end
    until self:next() == "]"
    -- The parser's quirk: a field with options always has a default text.
    field.default_value = field.default_value or "nil"
  end
  self:expect(";")
  msg.field[#msg.field + 1] = field
end

function Parser:enum()
  local e = { name = self:next(), value = {} }
  self:expect("{")
  while self:peek() ~= "}" do
    local name = self:next()
    self:expect("=")
    e.value[#e.value + 1] = { name = name, number = tonumber(self:next()) }
    self:expect(";")
  end
  self:next()
  return e
end

function Parser:message()
  local msg = { name = self:next(), field = {}, nested_type = {}, enum_type = {}, extension_range = {} }
  self:expect("{")
  while self:peek() ~= "}" do
    local word = self:next()
    if word == "message" then
      msg.nested_type[#msg.nested_type + 1] = self:message()
    elseif word == "enum" then
      msg.enum_type[#msg.enum_type + 1] = self:enum()
    elseif word == "extensions" then
      local from = tonumber(self:next())
      self:expect("to")
      local to = self:next()
      msg.extension_range[#msg.extension_range + 1] = { start = from, ["end"] = to == "max" and -1 or tonumber(to) + 1 }
      self:expect(";")
    else
      self:field(word, msg)
    end
  end
  self:next()
  return msg
end

-- Type names become full names: the innermost scope that declares them.
local function resolve(file)
  local kinds = {}
  local function collect(scope, msgs, enums)
    for _, e in ipairs(enums) do kinds[scope .. "." .. e.name] = "TYPE_ENUM" end
    for _, m in ipairs(msgs) do
      kinds[scope .. "." .. m.name] = "TYPE_MESSAGE"
      collect(scope .. "." .. m.name, m.nested_type, m.enum_type)
    end
  end
  local root = file.package and ("." .. file.package) or ""
  collect(root, file.message_type, file.enum_type)
  local function walk(scope, msgs)
    for _, m in ipairs(msgs) do
      local inner = scope .. "." .. m.name
      for _, f in ipairs(m.field) do
        if f.type_name then
          local s = inner
          while not kinds[s .. "." .. f.type_name] do
            s = s:match("^(.*)%.[^%.]+$") or error("unknown type '" .. f.type_name .. "'", 0)
          end
          f.type_name = s .. "." .. f.type_name
          f.type = kinds[f.type_name]
        end
      end
      walk(inner, m.nested_type)
    end
  end
  walk(root, file.message_type)
end

function M.compile(protobuf, name, text)
  local p = setmetatable({ t = tokens(text), i = 1 }, Parser)
  local file = { name = name, message_type = {}, enum_type = {} }
  while p:peek() do
    local word = p:next()
    if word == "package" then
      file.package = p:next()
      p:expect(";")
    elseif word == "message" then
      file.message_type[#file.message_type + 1] = p:message()
    elseif word == "enum" then
      file.enum_type[#file.enum_type + 1] = p:enum()
    else
      error("unexpected '" .. word .. "'", 0)
    end
  end
  resolve(file)
  return protobuf.encode("google.protobuf.FileDescriptorSet", { file = { file } })
end

return M
