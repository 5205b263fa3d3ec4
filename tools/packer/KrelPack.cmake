# krel_pack(TARGET name SOURCES dir DESCRIPTION file OUTPUT dir)
#   Builds the bundles that `file` describes from the sources in `dir` into OUTPUT (see
#   tools/packer/lib/PackDescription.h), at build time and again whenever a source or the description changes.
include_guard(GLOBAL)
function(krel_pack)
  cmake_parse_arguments(ARG "" "TARGET;SOURCES;DESCRIPTION;OUTPUT" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_SOURCES OR NOT ARG_DESCRIPTION OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "krel_pack needs TARGET, SOURCES, DESCRIPTION and OUTPUT")
  endif()
  file(GLOB_RECURSE _krel_pack_inputs CONFIGURE_DEPENDS ${ARG_SOURCES}/*)
  set(_stamp ${ARG_OUTPUT}/.krel-pack.stamp)
  add_custom_command(
    OUTPUT ${_stamp}
    COMMAND $<TARGET_FILE:krel-pack> --sources ${ARG_SOURCES} --description ${ARG_DESCRIPTION}
            --output ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS krel-pack ${ARG_DESCRIPTION} ${_krel_pack_inputs}
    COMMENT "Packing bundles for ${ARG_TARGET}"
    VERBATIM)
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${_stamp})
endfunction()
