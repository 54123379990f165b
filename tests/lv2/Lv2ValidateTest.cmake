# lv2_validate on the bundle's descriptions: 0 errors.
file(GLOB descriptions ${BUNDLE}/*.ttl)
execute_process(COMMAND ${VALIDATE} ${descriptions} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
message("${out}${err}")
if(NOT rc EQUAL 0 OR NOT "${out}${err}" MATCHES "Found 0 errors")
  message(FATAL_ERROR "lv2_validate reports errors")
endif()
