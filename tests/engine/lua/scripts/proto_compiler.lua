-- A small .proto compiler in plain Lua, of the kind scripts ship: it turns
-- .proto text into a serialized FileDescriptorSet using only pb.load and
-- pb.encode of the descriptor types, which it loads itself first.
--
--   local compiler = dofile("proto_compiler.lua")
--   local c = compiler.new(pb, descriptor_set_bytes)
--   local bytes = c:compile({ { name = "a.proto", text = "..." }, ... })
--   assert(pb.load(bytes))
--
-- Covered: syntax, package, import, messages (nested), enums, fields with
-- labels, options packed and default, map<K, V>, oneof, extend; options,
-- reserved ranges, extension ranges and services are read and dropped.

local M = {}

local scalar = {
  double = "TYPE_DOUBLE", float = "TYPE_FLOAT", int64 = "TYPE_INT64", uint64 = "TYPE_UINT64",
  int32 = "TYPE_INT32", fixed64 = "TYPE_FIXED64", fixed32 = "TYPE_FIXED32", bool = "TYPE_BOOL",
  string = "TYPE_STRING", bytes = "TYPE_BYTES", uint32 = "TYPE_UINT32", sfixed32 = "TYPE_SFIXED32",
  sfixed64 = "TYPE_SFIXED64", sint32 = "TYPE_SINT32", sint64 = "TYPE_SINT64",
}

local escapes = { n = "\n", t = "\t", r = "\r", a = "\a", b = "\b", f = "\f", v = "\v",
                  ["\\"] = "\\", ["'"] = "'", ['"'] = '"' }

-- Tokens: { kind = "name" | "number" | "string" | "sym", value = ..., line = n }
local function tokenize(text, file)
  local tokens, i, line, n = {}, 1, 1, #text
  local function fail(msg) error(string.format("%s:%d: %s", file, line, msg), 0) end
  while i <= n do
    local c = text:sub(i, i)
    if c == "\n" then
      line = line + 1
      i = i + 1
    elseif c:match("%s") then
      i = i + 1
    elseif text:sub(i, i + 1) == "//" then
      i = (text:find("\n", i, true) or n + 1)
    elseif text:sub(i, i + 1) == "/*" then
      local e = text:find("*/", i + 2, true) or fail("unfinished comment")
      for _ in text:sub(i, e):gmatch("\n") do line = line + 1 end
      i = e + 2
    elseif c:match("[%a_]") then
      local s, e = text:find("^[%w_%.]+", i)
      tokens[#tokens + 1] = { kind = "name", value = text:sub(s, e), line = line }
      i = e + 1
    elseif c:match("%d") or (c == "." and text:sub(i + 1, i + 1):match("%d")) then
      local s, e = text:find("^0[xX]%x+", i)
      if not s then s, e = text:find("^[%d%.]+[eE][%+%-]?%d+", i) end
      if not s then s, e = text:find("^[%d%.]+", i) end
      tokens[#tokens + 1] = { kind = "number", value = text:sub(s, e), line = line }
      i = e + 1
    elseif c == '"' or c == "'" then
      local out, j = {}, i + 1
      while true do
        local ch = text:sub(j, j)
        if ch == "" or ch == "\n" then fail("unfinished string") end
        if ch == c then break end
        if ch == "\\" then
          local nx = text:sub(j + 1, j + 1)
          if escapes[nx] then
            out[#out + 1] = escapes[nx]
            j = j + 2
          elseif nx == "x" then
            local hex = text:match("^%x%x?", j + 2) or fail("bad escape")
            out[#out + 1] = string.char(tonumber(hex, 16))
            j = j + 2 + #hex
          elseif nx:match("%d") then
            local oct = text:match("^[0-7][0-7]?[0-7]?", j + 1)
            out[#out + 1] = string.char(tonumber(oct, 8) % 256)
            j = j + 1 + #oct
          else
            fail("bad escape")
          end
        else
          out[#out + 1] = ch
          j = j + 1
        end
      end
      tokens[#tokens + 1] = { kind = "string", value = table.concat(out), line = line }
      i = j + 1
    else
      tokens[#tokens + 1] = { kind = "sym", value = c, line = line }
      i = i + 1
    end
  end
  return tokens
end

local Parser = {}
Parser.__index = Parser

function Parser:fail(msg)
  local t = self.tokens[self.pos] or self.tokens[#self.tokens] or { line = 0 }
  error(string.format("%s:%d: %s", self.fileName, t.line, msg), 0)
end
function Parser:peek() return self.tokens[self.pos] end
function Parser:next()
  local t = self.tokens[self.pos] or self:fail("unexpected end of file")
  self.pos = self.pos + 1
  return t
end
function Parser:test(value)
  local t = self:peek()
  if t and t.value == value and t.kind ~= "string" then
    self.pos = self.pos + 1
    return true
  end
  return false
end
function Parser:expect(value)
  if not self:test(value) then self:fail("'" .. value .. "' expected") end
end
function Parser:name()
  local t = self:next()
  if t.kind ~= "name" then self:fail("name expected") end
  return t.value
end
function Parser:integer()
  local neg = self:test("-")
  local t = self:next()
  if t.kind ~= "number" then self:fail("number expected") end
  local v = tonumber(t.value)
  return neg and -v or v
end
-- A constant as the text a descriptor keeps for a default.
function Parser:constant()
  local neg = self:test("-") and "-" or ""
  local t = self:next()
  if t.kind == "number" then
    local v = t.value
    if v:match("^0[xX]") then v = tostring(tonumber(v)) end
    return neg .. v
  end
  return neg .. t.value
end
-- Skips a statement up to its ';' or a balanced { } block.
function Parser:skip()
  local depth = 0
  while true do
    local t = self:next()
    if t.value == "{" and t.kind == "sym" then depth = depth + 1
    elseif t.value == "}" and t.kind == "sym" then
      depth = depth - 1
      if depth == 0 then return end
    elseif t.value == ";" and t.kind == "sym" and depth == 0 then return end
  end
end

function Parser:fieldOptions(field)
  if not self:test("[") then return end
  repeat
    local name
    if self:test("(") then
      name = "(" .. self:name() .. ")"
      self:expect(")")
    else
      name = self:name()
    end
    self:expect("=")
    local value = self:constant()
    if name == "packed" then
      field.options = field.options or {}
      field.options.packed = value == "true"
    elseif name == "default" then
      field.default_value = value
    end
  until not self:test(",")
  self:expect("]")
end

local function camel(name)
  return (name:gsub("^%l", string.upper):gsub("_(%w)", string.upper))
end

-- One field declaration; `label` may be nil (proto3 or oneof members).
function Parser:field(msg, scope, label, oneofIndex, list)
  local typeName = self:name()
  local field = { label = label or "LABEL_OPTIONAL" }
  if typeName == "map" then
    self:expect("<")
    local k = self:name()
    self:expect(",")
    local v = self:name()
    self:expect(">")
    field.name = self:name()
    local entry = {
      name = camel(field.name) .. "Entry", options = { map_entry = true },
      field = { { name = "key", number = 1, label = "LABEL_OPTIONAL" },
                { name = "value", number = 2, label = "LABEL_OPTIONAL" } },
    }
    self:setType(entry.field[1], k, scope .. "." .. entry.name)
    self:setType(entry.field[2], v, scope .. "." .. entry.name)
    msg.nested_type = msg.nested_type or {}
    msg.nested_type[#msg.nested_type + 1] = entry
    field.label = "LABEL_REPEATED"
    field.type = "TYPE_MESSAGE"
    field.type_name = "." .. entry.name  -- resolved below, within the message's scope
    field.pending = entry.name
  else
    field.name = self:name()
    self:setType(field, typeName, scope)
  end
  self:expect("=")
  field.number = self:integer()
  self:fieldOptions(field)
  self:expect(";")
  field.oneof_index = oneofIndex
  list[#list + 1] = field
  return field
end

function Parser:setType(field, typeName, scope)
  if scalar[typeName] then
    field.type = scalar[typeName]
  else
    field.unresolved = typeName
    field.scope = scope
    self.unresolved[#self.unresolved + 1] = field
  end
end

local labels = { optional = "LABEL_OPTIONAL", required = "LABEL_REQUIRED", repeated = "LABEL_REPEATED" }

function Parser:enum(scope)
  local e = { name = self:name(), value = {} }
  self.kinds[scope .. "." .. e.name] = "enum"
  self:expect("{")
  while not self:test("}") do
    if self:test("option") or self:test("reserved") then
      self:skip()
    elseif self:test(";") then
    else
      local v = { name = self:name() }
      self:expect("=")
      v.number = self:integer()
      if self:test("[") then
        self.pos = self.pos - 1
        self:fieldOptions({})
      end
      self:expect(";")
      e.value[#e.value + 1] = v
    end
  end
  return e
end

function Parser:message(scope)
  local msg = { name = self:name(), field = {} }
  local full = scope .. "." .. msg.name
  self.kinds[full] = "message"
  self:expect("{")
  while not self:test("}") do
    local t = self:peek() or self:fail("unfinished message")
    if self:test("message") then
      msg.nested_type = msg.nested_type or {}
      msg.nested_type[#msg.nested_type + 1] = self:message(full)
    elseif self:test("enum") then
      msg.enum_type = msg.enum_type or {}
      msg.enum_type[#msg.enum_type + 1] = self:enum(full)
    elseif self:test("extend") then
      msg.extension = msg.extension or {}
      self:extend(full, msg.extension)
    elseif self:test("oneof") then
      msg.oneof_decl = msg.oneof_decl or {}
      msg.oneof_decl[#msg.oneof_decl + 1] = { name = self:name() }
      local index = #msg.oneof_decl - 1
      self:expect("{")
      while not self:test("}") do
        if self:test("option") then self:skip() else self:field(msg, full, nil, index, msg.field) end
      end
    elseif self:test("option") or self:test("reserved") or self:test("extensions") then
      self:skip()
    elseif self:test(";") then
    elseif t.kind == "name" and labels[t.value] then
      self:next()
      self:field(msg, full, labels[t.value], nil, msg.field)
    else
      self:field(msg, full, nil, nil, msg.field)
    end
  end
  -- Map entry types are nested in this message.
  for _, f in ipairs(msg.field) do
    if f.pending then
      f.type_name = full .. "." .. f.pending
      self.kinds[f.type_name] = "message"
      f.pending = nil
    end
  end
  return msg
end

function Parser:extend(scope, list)
  local extendee = self:name()
  local pending = { unresolved = extendee, scope = scope, extendee = true }
  self.unresolved[#self.unresolved + 1] = pending
  self:expect("{")
  while not self:test("}") do
    local t = self:peek()
    local label = t.kind == "name" and labels[t.value]
    if label then self:next() end
    local f = self:field({}, scope, label, nil, list)
    pending[#pending + 1] = f
  end
end

function Parser:file(name)
  local file = { name = name, message_type = {}, enum_type = {}, extension = {}, dependency = {} }
  local scope = ""
  while self:peek() do
    if self:test("syntax") then
      self:expect("=")
      file.syntax = self:next().value
      self:expect(";")
    elseif self:test("package") then
      file.package = self:name()
      scope = "." .. file.package
      self:expect(";")
    elseif self:test("import") then
      if not self:test("public") then self:test("weak") end
      file.dependency[#file.dependency + 1] = self:next().value
      self:expect(";")
    elseif self:test("message") then
      file.message_type[#file.message_type + 1] = self:message(scope)
    elseif self:test("enum") then
      file.enum_type[#file.enum_type + 1] = self:enum(scope)
    elseif self:test("extend") then
      self:extend(scope, file.extension)
    elseif self:test("option") or self:test("service") then
      self:skip()
    elseif self:test(";") then
    else
      self:fail("unexpected '" .. self:next().value .. "'")
    end
  end
  if file.syntax == "proto2" then file.syntax = nil end
  return file
end

-- Resolves a name as seen from `scope`, innermost scope first.
local function resolve(kinds, name, scope)
  if name:sub(1, 1) == "." then return kinds[name] and name end
  local s = scope
  while true do
    local candidate = s .. "." .. name
    if kinds[candidate] then return candidate end
    if s == "" then return nil end
    s = s:match("^(.*)%.[^%.]*$") or ""
  end
end

local Compiler = {}
Compiler.__index = Compiler

function M.new(pb, descriptorSet)
  assert(pb.load(descriptorSet), "cannot load the descriptor types")
  return setmetatable({ pb = pb }, Compiler)
end

-- sources: array of { name = "x.proto", text = "..." }; answers the set's bytes.
function Compiler:compile(sources)
  local kinds, unresolved, files = {}, {}, {}
  for _, src in ipairs(sources) do
    local p = setmetatable({ tokens = tokenize(src.text, src.name), pos = 1, fileName = src.name,
                             kinds = kinds, unresolved = unresolved }, Parser)
    files[#files + 1] = p:file(src.name)
  end
  for _, f in ipairs(unresolved) do
    local full = resolve(kinds, f.unresolved, f.scope)
    if not full then error("unknown type '" .. f.unresolved .. "'", 0) end
    if f.extendee then
      for _, x in ipairs(f) do x.extendee = full end
    else
      f.type_name = full
      f.type = kinds[full] == "enum" and "TYPE_ENUM" or "TYPE_MESSAGE"
    end
    f.unresolved, f.scope, f.extendee = nil, nil, nil
  end
  return self.pb.encode(".google.protobuf.FileDescriptorSet", { file = files })
end

return M
