# Runs Ardour's VST 3 scanner on the bundle with a private HOME. Its exit code is 0 even when
# the scan fails, so the test reads what it prints: "Found Plugin" and no "[ERROR]" line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK} LD_LIBRARY_PATH=/usr/lib/ardour7
          ${SCANNER} -v -f ${BUNDLE}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code TIMEOUT 60)
set(all "${out}${err}")
message("${all}")
if(NOT all MATCHES "Found Plugin: Felinade")
  message(FATAL_ERROR "the scanner did not find the plug-in (exit ${code})")
endif()
if(all MATCHES "\\[ERROR\\]")
  message(FATAL_ERROR "the scanner reported an error")
endif()
if(NOT all MATCHES "uid=\"466C6E6451726E785653543346782D44\"")
  message(FATAL_ERROR "the scanner saw another class id")
endif()
