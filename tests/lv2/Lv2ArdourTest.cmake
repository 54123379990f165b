# The plug-in in Debian's Ardour (its Lua session tool, dummy backend): Ardour reads the
# notify port and prints "patch:Set for unknown property" for every patch:Set of a property
# the plug-in does not declare writable. None may appear.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/config)
set(ENV{HOME} ${WORK}/home)
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{LV2_PATH} ${BUNDLES})
# Lua reads the session folder from a variable set ahead of the script.
file(WRITE ${WORK}/run.lua "SESSION_DIR = \"${WORK}/session\"\n")
file(READ ${SCRIPT} script)
file(APPEND ${WORK}/run.lua "${script}")
execute_process(COMMAND ${ARDOUR_LUA} ${WORK}/run.lua OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc TIMEOUT 100)
message("${out}${err}")
if(NOT "${out}${err}" MATCHES "plug-in added" OR NOT "${out}${err}" MATCHES "session closed")
  message(FATAL_ERROR "Ardour did not run the plug-in (${rc})")
endif()
if("${out}${err}" MATCHES "unknown property")
  message(FATAL_ERROR "Ardour warns about a property the plug-in reports")
endif()
