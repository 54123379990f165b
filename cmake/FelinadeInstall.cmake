# Where `cmake --install` puts things below the prefix, and the rules that put them there.
# The plug-in folders are the ones hosts search (/usr/lib/vst, /usr/lib/lv2 and their
# /usr/local twins), so they carry no multiarch part.
set(FELINADE_INSTALL_BIN_DIR bin)
set(FELINADE_INSTALL_VST2_DIR lib/vst)
set(FELINADE_INSTALL_LV2_DIR lib/lv2)
set(FELINADE_INSTALL_VST3_DIR lib/vst3)
set(FELINADE_INSTALL_MAN1_DIR share/man/man1)
set(FELINADE_INSTALL_DOC_DIR share/doc/felinade)
# The JACK application's desktop entry and its icons (the hicolor theme, one folder a size).
set(FELINADE_INSTALL_APPLICATIONS_DIR share/applications)
set(FELINADE_INSTALL_ICONS_DIR share/icons/hicolor)

option(FELINADE_MAN_PAGES
       "Generate the tools' manual pages from their --help with help2man (default ON)" ON)
if(FELINADE_MAN_PAGES AND NOT CMAKE_CROSSCOMPILING)
  find_program(FELINADE_HELP2MAN help2man)
  find_program(FELINADE_GZIP gzip)
  if(NOT FELINADE_HELP2MAN OR NOT FELINADE_GZIP)
    message(STATUS "help2man or gzip not found: manual pages skipped")
  endif()
endif()

# felinade_man_page(target WHAT): the manual page of a tool, made at build time from its
# --help and --version (both must print to standard output and exit 0). WHAT is the line
# the page's NAME section gives after the tool's name.
function(felinade_man_page target what)
  if(NOT FELINADE_HELP2MAN OR NOT FELINADE_GZIP)
    return()
  endif()
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${FELINADE_HELP2MAN} --no-info --section=1 --name=${what} --output=${page}
            $<TARGET_FILE:${target}>
    # -n leaves the name and time out of the archive, so that the same page gives the
    # same bytes.
    COMMAND ${FELINADE_GZIP} -9nf ${page}
    DEPENDS ${target}
    COMMENT "Writing the manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${FELINADE_INSTALL_MAN1_DIR})
endfunction()

# felinade_install_tool(target WHAT): installs a command-line tool into bin/ with its manual
# page (see felinade_man_page). The Windows install is the module alone.
function(felinade_install_tool target what)
  if(WIN32)
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${FELINADE_INSTALL_BIN_DIR})
  felinade_man_page(${target} "${what}")
endfunction()

# felinade_install_lv2_bundle(BUNDLE <name>.lv2 [TARGETS <binaries>...] [FILES <files>...]):
# installs the bundle's binaries and its description files (the .ttl) into lib/lv2/<name>.lv2/.
function(felinade_install_lv2_bundle)
  cmake_parse_arguments(ARG "" "BUNDLE" "TARGETS;FILES" ${ARGN})
  set(dir ${FELINADE_INSTALL_LV2_DIR}/${ARG_BUNDLE})
  if(ARG_TARGETS)
    install(TARGETS ${ARG_TARGETS} LIBRARY DESTINATION ${dir})
  endif()
  if(ARG_FILES)
    install(FILES ${ARG_FILES} DESTINATION ${dir})
  endif()
endfunction()
