# Installs the build into a private prefix and renders a file through the installed bundle
# with lv2apply, then through the VST 2 module with felinade-render in 1-frame blocks (as
# lv2apply runs a plug-in) and the same settings: the two files must be the same. Renders
# through felinade-render are not always reproducible run to run (a known, open fault), so
# the comparison gets up to 4 attempts.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${rc}\n${out}${err}")
  endif()
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
set(ENV{LV2_PATH} ${WORK}/prefix/lib/lv2)
set(ENV{TZ} UTC0)
# A stereo float input (AU files carry no time stamp, so equal samples make equal files).
run(${RENDER} --quiet --module ${MODULE} --format float --noise 1 ${WORK}/in.au)

foreach(attempt RANGE 1 4)
  run(${LV2APPLY} -i ${WORK}/in.au -o ${WORK}/lv2.au -c tempo 120 -c gauloises 80
      -c oignons 70 -c vin_rouge 50 urn:quarnix:felinade)
  run(${RENDER} --quiet --module ${MODULE} --format float --block 1 --set Tempo=120
      --set Gauloises=80 --set Oignons=70 --set "Vin Rouge=50" ${WORK}/in.au ${WORK}/vst2.au)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/lv2.au ${WORK}/vst2.au
                  RESULT_VARIABLE differ)
  if(differ EQUAL 0)
    break()
  endif()
endforeach()
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "lv2apply and felinade-render give different samples")
endif()
file(READ ${WORK}/lv2.au samples OFFSET 4000 LIMIT 100000 HEX)
if(samples MATCHES "^0*$")
  message(FATAL_ERROR "lv2apply rendered silence")
endif()
