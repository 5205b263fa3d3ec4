# Every outside library, found once; targets are named krel::<what>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(nlohmann_json 3.11 REQUIRED)
find_package(simdjson REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Boost 1.81 CONFIG REQUIRED)
find_package(Protobuf REQUIRED)
find_package(libssh CONFIG REQUIRED)
find_package(GTest REQUIRED)
if(KREL_BENCH)
  find_package(benchmark REQUIRED)
endif()

pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(LUAJIT REQUIRED luajit)

# LuaJIT and Debian's static Lua 5.1 modules; the modules link before LuaJIT.
find_library(LUAJIT_STATIC NAMES libluajit-5.1.a REQUIRED)
find_library(LUA_CJSON_STATIC NAMES liblua5.1-cjson.a REQUIRED)
find_library(LUA_LPEG_STATIC NAMES liblua5.1-lpeg.a REQUIRED)
find_library(LUA_SOCKET_STATIC NAMES liblua5.1-socket.a REQUIRED)
add_library(krel_luajit INTERFACE)
target_include_directories(krel_luajit INTERFACE ${LUAJIT_INCLUDE_DIRS})
target_link_libraries(krel_luajit INTERFACE
  ${LUA_CJSON_STATIC} ${LUA_LPEG_STATIC} ${LUA_SOCKET_STATIC} ${LUAJIT_STATIC} dl m)
add_library(krel::luajit ALIAS krel_luajit)
