# Helpers shared by every folder's CMakeLists.txt.
#
# krel_library(NAME DIR <dir> [DEPS ...])
#   A static library made of every .cpp under <dir> (recursively).
# krel_tests(DEPS ... [SOURCES ...])
#   One test executable per *_test.cpp in the calling folder, named after the
#   folder and the file, registered with ctest through gtest_discover_tests.
# krel_bench(NAME DEPS ...)
#   One Google Benchmark program made of every .cpp in the calling folder.

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
macro(krel_subdirs)
  file(GLOB _krel_children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _krel_children)
  foreach(_krel_child ${_krel_children})
    if(IS_DIRECTORY ${_krel_child} AND EXISTS ${_krel_child}/CMakeLists.txt)
      add_subdirectory(${_krel_child})
    endif()
  endforeach()
endmacro()

function(krel_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.cc)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  # engine_* and client_* libraries join the `engine` and `client` targets.
  if(name MATCHES "^(engine|client)_")
    set_property(GLOBAL APPEND PROPERTY KREL_${CMAKE_MATCH_1}_LIBS ${name})
  endif()
endfunction()

include(GoogleTest)
function(krel_tests)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    set(exe test_${prefix}_${base})
    add_executable(${exe} ${t} ${ARG_SOURCES})
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} krel_testsupport GTest::gtest GTest::gmock)
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 120 TEST_PREFIX "${rel}/"
      PROPERTIES ENVIRONMENT "KREL_BUILD_DIR=${CMAKE_BINARY_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()

function(krel_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
