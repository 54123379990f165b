# felinade_version: an interface library whose generated header FelinadeVersion.h gives the
# tools the project's version, the one they print for --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/FelinadeVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/FelinadeVersion.h @ONLY)
add_library(felinade_version INTERFACE)
target_include_directories(felinade_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
