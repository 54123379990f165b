# The packages `cpack` makes from the install: on Linux the Debian package
# felinade_<version>-<release>_<arch>.deb with everything below /usr, on Windows a zip of the
# module with its notes. Files are stripped in both.
set(CPACK_PACKAGE_NAME felinade)
set(CPACK_PACKAGE_VENDOR "Quarnix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo audio effect plug-in with cats and a resonant loop")
# The description lists what this build holds.
set(felinade_package_parts "the VST 2 plug-in for Linux hosts, in /usr/lib/vst")
if(TARGET felinade_lv2)
  list(APPEND felinade_package_parts "the LV2 plug-in, in /usr/lib/lv2")
endif()
if(TARGET felinade_vst3)
  list(APPEND felinade_package_parts "the VST 3 plug-in, in /usr/lib/vst3")
endif()
if(TARGET felinade)
  list(APPEND felinade_package_parts "felinade, the effect as a JACK application")
endif()
list(APPEND felinade_package_parts
     "felinade-render, which renders sound files through a VST 2 plug-in"
     "felinade-face, which paints the plug-in's editor into a PNG file")
if(TARGET felinade-stress)
  list(APPEND felinade_package_parts "felinade-stress, a storm of hostile host calls on a plug-in")
endif()
list(JOIN felinade_package_parts "\n - " felinade_package_parts)
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Felinade folds its stereo input to mono and feeds it into a tempo-gated\n"
       "feedback delay whose loop runs through an oversampled, saturating,\n"
       "resonant low-pass filter. A random rhythm engine composes the patterns\n"
       "that open and close the loop and sweep its filter, while a pool of voices\n"
       "scatters embedded cat recordings over the stereo field.\n"
       "\n"
       "This package holds:\n"
       " - ${felinade_package_parts}\n") # CPack trims the last line: end on an empty one
set(CPACK_STRIP_FILES ON)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(felinade_windows_arch x64)
  else()
    set(felinade_windows_arch x86)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME felinade-${PROJECT_VERSION}-windows-${felinade_windows_arch})
  include(CPack)
  return()
endif()

set(FELINADE_PACKAGE_MAINTAINER "Quarnix <felinade@quarnix.invalid>"
    CACHE STRING "The Maintainer field of the Debian package: name <address>")
set(FELINADE_PACKAGE_RELEASE 1 CACHE STRING "The Debian release of the package (the -1 of 1.12-1)")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${FELINADE_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FELINADE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps derives the dependencies from the binaries' own library needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# lintian's warnings that stay (scripts/test-package.sh fails on errors only):
# - maintscript-calls-ldconfig: CPack adds an ldconfig call for any shared object below
#   /usr/lib, the plug-in in /usr/lib/vst included; harmless, and only empty scripts of our
#   own would stop it, which lintian flags in turn.
# - initial-upload-closes-no-bugs: the package is not uploaded to Debian, so there is no
#   request-for-packaging bug to close.

# Debian's own files of every package: the copyright and the package's change log, in the
# package alone (a component that a plain `cmake --install` leaves out).
set(changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND gzip -9nkf ${changelog}
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(felinade_debian_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
        DESTINATION ${FELINADE_INSTALL_DOC_DIR} COMPONENT debian EXCLUDE_FROM_ALL)

# One package of every component, the Debian files included.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
include(CPack)
