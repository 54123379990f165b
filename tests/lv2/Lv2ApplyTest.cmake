# Installs the build into a private prefix and renders a stereo file through the installed
# bundle with lv2apply: it must run, keep the length and not be silent.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${rc}\n${out}${err}")
  endif()
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
# A stereo input: the demo tune through the VST 2 module, 16-bit.
run(${TUNE} ${WORK}/tune.wav 2)
run(${RENDER} --module ${MODULE} --format pcm16 --set Gauloises=0 ${WORK}/tune.wav
    ${WORK}/stereo.wav)
set(ENV{LV2_PATH} ${WORK}/prefix/lib/lv2)
set(ENV{TZ} UTC0)
run(${LV2APPLY} -i ${WORK}/stereo.wav -o ${WORK}/out.wav -c gauloises 80 -c oignons 70
    -c vin_rouge 50 urn:quarnix:felinade)
file(SIZE ${WORK}/stereo.wav in_size)
file(SIZE ${WORK}/out.wav out_size)
if(NOT in_size EQUAL out_size)
  message(FATAL_ERROR "lv2apply wrote ${out_size} bytes for ${in_size}")
endif()
file(READ ${WORK}/out.wav samples OFFSET 4000 LIMIT 200000 HEX)
if(samples MATCHES "^0*$")
  message(FATAL_ERROR "lv2apply rendered silence")
endif()
