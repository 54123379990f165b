# felinade_embed_resources(<table> TYPE <type> {FILES <file>... | MANIFEST <file>}
#                          [DEPENDS <file-or-target>...])
#
# Carries files in the module as resources of <type>, found by sys::get_resource(type, name)
# with names compared without regard to case. With FILES each resource is named after its file
# name without extension; a MANIFEST (written by a generator) holds one "<NAME><TAB><path>"
# line per resource. Names are stored in upper case and must be unique within the type.
# <table> is a C identifier naming this set (e.g. "pictures"); the call creates the static
# library felinade_res_<table> and links it into felinade_resources, whose index lists every
# table. DEPENDS names what produces the files (the files themselves are dependencies already).
#
# Example: felinade_embed_resources(pictures TYPE APIC FILES ${CMAKE_CURRENT_BINARY_DIR}/KNOB.apic)
function(felinade_embed_resources table)
  cmake_parse_arguments(ARG "" "TYPE;MANIFEST" "FILES;DEPENDS" ${ARGN})
  if(NOT table MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "felinade_embed_resources: table '${table}' is not an identifier")
  endif()
  if(NOT ARG_TYPE OR (NOT ARG_FILES AND NOT ARG_MANIFEST))
    message(FATAL_ERROR "felinade_embed_resources(${table}): TYPE and FILES or MANIFEST needed")
  endif()
  if(WIN32)
    felinade_embed_windows_resources(${table} ${ARG_TYPE} "${ARG_MANIFEST}" "${ARG_FILES}"
                                     "${ARG_DEPENDS}")
    return()
  endif()
  if(ARG_MANIFEST)
    set(input --manifest ${ARG_MANIFEST})
    set(inputs ${ARG_MANIFEST})
  else()
    set(input --files ${ARG_FILES})
    set(inputs ${ARG_FILES})
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${table}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND felinade_embed --type ${ARG_TYPE} --table ${table} --out ${out} ${input}
    DEPENDS felinade_embed ${inputs} ${ARG_DEPENDS}
    COMMENT "Embedding ${ARG_TYPE} resources (${table})"
    VERBATIM)
  add_library(felinade_res_${table} STATIC ${out})
  target_include_directories(felinade_res_${table} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT MSVC)
    # The bytes are one long literal per resource, beyond what ISO C++ promises to support.
    target_compile_options(felinade_res_${table} PRIVATE -Wno-overlength-strings)
  endif()
  target_link_libraries(felinade_resources PUBLIC felinade_res_${table})
  set_property(TARGET felinade_resources APPEND PROPERTY FELINADE_RESOURCE_TABLES ${table})
endfunction()

# The Windows form: a resource script embedded_<table>.rc, written at build time from the same
# generator output; the module target compiles it with the resource compiler (FindResourceA
# then finds the resources in the module). The scripts and the targets that write them are
# listed in the properties FELINADE_RESOURCE_RC and FELINADE_RESOURCE_RC_TARGETS of
# felinade_resources.
function(felinade_embed_windows_resources table type manifest files depends)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${table}.rc)
  if(manifest)
    set(input -DMANIFEST=${manifest})
    set(inputs ${manifest})
  else()
    # "|" between the files keeps the list one argument on any shell.
    string(REPLACE ";" "|" joined "${files}")
    set(input "-DFILES=${joined}")
    set(inputs ${files})
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DTYPE=${type} -DOUT=${out} ${input}
            -P ${PROJECT_SOURCE_DIR}/cmake/FelinadeWriteRc.cmake
    DEPENDS ${inputs} ${depends} ${PROJECT_SOURCE_DIR}/cmake/FelinadeWriteRc.cmake
    COMMENT "Writing the resource script of the ${type} resources (${table})"
    VERBATIM)
  add_custom_target(felinade_rc_${table} DEPENDS ${out})
  set_property(TARGET felinade_resources APPEND PROPERTY FELINADE_RESOURCE_RC ${out})
  set_property(TARGET felinade_resources APPEND PROPERTY FELINADE_RESOURCE_RC_TARGETS
               felinade_rc_${table})
endfunction()
