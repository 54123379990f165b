# The shared cache of synthesized recordings (FELINADE_RECORDINGS_CACHE): one folder per
# version of the synthesizer, named after a hash of its sources, holding the recordings and
# their manifest. The recordings depend on their names and the synthesizer alone (they are
# the same bytes on every machine), so build trees of any compiler or flags may share them.
#
# Included by resources/CMakeLists.txt, it defines felinade_recordings_cache_key. Run as a
# script (cmake -DGENERATOR=... -DCACHED=... -DMANIFEST=... -P RecordingsCache.cmake), it fills
# the folder CACHED with GENERATOR unless another tree has already, then copies the manifest
# to MANIFEST.

# felinade_recordings_cache_key(<variable>): the hash of the synthesizer's sources. Editing any
# of them configures the tree again, under a new key.
function(felinade_recordings_cache_key out)
  set(root ${PROJECT_SOURCE_DIR}/resources)
  # Every file of the synthesizer's folder (a new one changes the key too), and the build
  # rules and options it is compiled with.
  file(GLOB sources LIST_DIRECTORIES false ${root}/recordings/*)
  list(SORT sources)
  list(APPEND sources ${root}/tools/CMakeLists.txt ${root}/BuildToolOptions.cmake)
  set(digests "")
  foreach(source ${sources})
    file(SHA256 ${source} digest)
    file(RELATIVE_PATH name ${root} ${source})
    string(APPEND digests "${name} ${digest}\n")
  endforeach()
  set_property(DIRECTORY ${root} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources}
               ${root}/recordings)
  string(SHA256 key "${digests}")
  string(SUBSTRING ${key} 0 16 key)
  set(${out} ${key} PARENT_SCOPE)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

if(NOT EXISTS ${CACHED}/manifest.txt)
  # Synthesized beside the final folder and renamed into place, so that a tree never takes a
  # half-written set, whichever tree fills it first.
  string(RANDOM LENGTH 8 suffix)
  set(partial ${CACHED}.partial-${suffix})
  file(REMOVE_RECURSE ${partial})
  execute_process(COMMAND ${GENERATOR} ${partial} --manifest ${partial}/manifest.txt
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE ${partial})
    message(FATAL_ERROR "synthesizing the recordings failed: ${status}")
  endif()
  # The manifest names the files by their full paths: point them at the final folder.
  file(READ ${partial}/manifest.txt lines)
  string(REPLACE "${partial}/" "${CACHED}/" lines "${lines}")
  file(WRITE ${partial}/manifest.txt "${lines}")
  file(RENAME ${partial} ${CACHED} RESULT renamed)
  if(NOT renamed STREQUAL "0")
    # Another tree was quicker: its set is the same.
    file(REMOVE_RECURSE ${partial})
  endif()
endif()
file(COPY_FILE ${CACHED}/manifest.txt ${MANIFEST})
