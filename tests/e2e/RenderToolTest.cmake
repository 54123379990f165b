# felinade-render run through its command line: exit codes, messages and the files it leaves.
# Called with -DTOOL=<felinade-render> -DFAKE_BAD_MAGIC=<module> -DWORK=<folder>.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(failures 0)

# Sets TZ so that the local time is now HOUR:30, whatever the hour the test runs at.
function(set_local_hour hour)
  string(TIMESTAMP utc_hour "%H" UTC)
  string(TIMESTAMP utc_minute "%M" UTC)
  math(EXPR east "((${hour} * 60 + 30 - (${utc_hour} * 60 + ${utc_minute})) % 1440 + 1440) % 1440")
  if(east GREATER 720)
    math(EXPR east "${east} - 1440")
  endif()
  # POSIX zones count west of UTC as positive.
  if(east GREATER_EQUAL 0)
    set(sign "-")
    set(magnitude ${east})
  else()
    set(sign "+")
    math(EXPR magnitude "-(${east})")
  endif()
  math(EXPR h "${magnitude} / 60")
  math(EXPR m "${magnitude} % 60")
  if(m LESS 10)
    set(m "0${m}")
  endif()
  set(ENV{TZ} "FLN${sign}${h}:${m}") # zone names are letters only
endfunction()

# run_tool(NAME <case> CODE <exit code> [OUT_MATCH <regex>] [ERR_MATCH <regex>]
#          [ABSENT <file>...] [PRESENT <file>...] ARGS <arguments>...)
function(run_tool)
  cmake_parse_arguments(RUN "" "NAME;CODE;OUT_MATCH;ERR_MATCH" "ABSENT;PRESENT;ARGS" ${ARGN})
  execute_process(COMMAND "${TOOL}" ${RUN_ARGS}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(problems "")
  if(NOT code EQUAL RUN_CODE)
    string(APPEND problems " exit code ${code}, expected ${RUN_CODE};")
  endif()
  if(RUN_OUT_MATCH AND NOT out MATCHES "${RUN_OUT_MATCH}")
    string(APPEND problems " standard output does not match '${RUN_OUT_MATCH}';")
  endif()
  if(RUN_ERR_MATCH AND NOT err MATCHES "${RUN_ERR_MATCH}")
    string(APPEND problems " standard error does not match '${RUN_ERR_MATCH}';")
  endif()
  foreach(f IN LISTS RUN_ABSENT)
    file(GLOB left_over "${f}" "${f}.part-*")
    if(left_over)
      string(APPEND problems " left ${left_over} behind;")
    endif()
  endforeach()
  foreach(f IN LISTS RUN_PRESENT)
    if(NOT EXISTS "${f}")
      string(APPEND problems " did not write ${f};")
    endif()
  endforeach()
  if(problems)
    message(SEND_ERROR "${RUN_NAME}:${problems}\n  stdout: ${out}\n  stderr: ${err}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  else()
    message(STATUS "ok: ${RUN_NAME}")
  endif()
endfunction()

set_local_hour(9)
set(audible --set-norm Gauloises=1 --set-norm Oignons=1 --set "Vin Rouge=75")

run_tool(NAME "info names the effect and its parameters" CODE 0
         OUT_MATCH "0x466C6E64.*Editor: +512 x 384.*Vin Rouge.*receiveVstTimeInfo=yes"
         ARGS --info)
run_tool(NAME "noise rendered to a file" CODE 0 PRESENT "${WORK}/noise.wav"
         ABSENT "${WORK}/noise.wav.part-*"
         ERR_MATCH "Vin Rouge =  75.00 %"
         ARGS --noise 1 ${audible} --tempo 128 --block 333 "${WORK}/noise.wav")
run_tool(NAME "a rendered file read back as input, with MIDI and a tail" CODE 0
         PRESENT "${WORK}/again.flac"
         ARGS ${audible} --nrpn 0.2:1:5:0 --cc 0.3:1:7:100 --midi 100f:B00A40 --tail 0.5
              "${WORK}/noise.wav" "${WORK}/again.flac")
run_tool(NAME "settings saved as a preset without rendering" CODE 0
         PRESENT "${WORK}/preset.fxp" ARGS --set "Vin Rouge=75" --save-preset "${WORK}/preset.fxp")
run_tool(NAME "a loaded preset shows in --info" CODE 0 OUT_MATCH "Vin Rouge +75.00"
         ARGS --load-preset "${WORK}/preset.fxp" --info)
run_tool(NAME "bank round trip" CODE 0 PRESENT "${WORK}/bank.fxb"
         ARGS --noise 0.1 --nrpn 0:1:2:16383 --save-bank "${WORK}/bank.fxb")
run_tool(NAME "a loaded bank shows in --info" CODE 0 OUT_MATCH "Gauloises +100.00"
         ARGS --load-bank "${WORK}/bank.fxb" --info)
# Presets and banks are the standard containers, and the bare chunks earlier versions wrote
# still load.
file(READ "${WORK}/preset.fxp" preset_header LIMIT 28 HEX)
if(NOT preset_header STREQUAL "43636e4b000000984650436800000001466c6e640000000100000006")
  message(SEND_ERROR "the saved preset does not begin as a program file: ${preset_header}")
  math(EXPR failures "${failures} + 1")
endif()
file(READ "${WORK}/bank.fxb" bank_header LIMIT 28 HEX)
if(NOT bank_header STREQUAL "43636e4b000001044642436800000001466c6e640000000100000001")
  message(SEND_ERROR "the saved bank does not begin as a bank file: ${bank_header}")
  math(EXPR failures "${failures} + 1")
endif()
# write_bytes(<file> <hex>): the bytes the hexadecimal text spells.
function(write_bytes path hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE "${path}")
endfunction()
string(REPEAT "00" 61 old_name_rest)
string(REPEAT "00000000" 5 five_zeros)
set(six_values "${five_zeros}3f400000")
# A program record as earlier versions saved it: named "Old", Vin Rouge at 75 %.
write_bytes("${WORK}/old.chunk" "0000000000400006000000004f6c64${old_name_rest}${six_values}")
string(REPEAT "00" 24 host_name_rest)
# What a host saves for a plug-in without chunks: the values in its parameter order.
write_bytes("${WORK}/host.fxp"
  "43636e4b000000484678436b00000001466c6e640000000100000006486f7374${host_name_rest}${six_values}")
string(REPEAT "00" 23 other_name_rest)
# A program file of another plug-in.
write_bytes("${WORK}/other.fxp"
  "43636e4b0000003446504368000000014162636400000001000000004f74686572${other_name_rest}00000000")
run_tool(NAME "a bare preset of an earlier version loads" CODE 0 OUT_MATCH "Vin Rouge +75.00"
         ARGS --load-preset "${WORK}/old.chunk" --info)
run_tool(NAME "a host's program file of values loads" CODE 0 OUT_MATCH "Vin Rouge +75.00"
         ARGS --load-preset "${WORK}/host.fxp" --info)
run_tool(NAME "another plug-in's preset is refused" CODE 5
         ERR_MATCH "belongs to another plug-in \\(id 'Abcd', this one is 'Flnd'\\); nothing was changed"
         ARGS --load-preset "${WORK}/other.fxp" --info)
run_tool(NAME "a bank is not a preset" CODE 5 ERR_MATCH "holds a bank; load it with --load-bank"
         ARGS --load-preset "${WORK}/bank.fxb" --info)
# A configuration file's MIDI map drives a render, and --info shows it.
file(WRITE "${WORK}/map.conf"
     "Felinade_config_section = { midi = { control_map = { id_1 = cc_7 id_0 = nrpn_5 } } }\n")
run_tool(NAME "--info shows the control map of --config" CODE 0
         OUT_MATCH "control map[^\n]*map.conf[^\n]*\n  Tempo +NRPN 5\n  Bof +CC 7\n"
         ARGS --config "${WORK}/map.conf" --info)
run_tool(NAME "a controller of --config moves its parameter" CODE 0
         PRESENT "${WORK}/mapped.fxp"
         ARGS --config "${WORK}/map.conf" --silence 0.2 --cc 0.1:1:7:127
              --save-preset "${WORK}/mapped.fxp")
run_tool(NAME "the mapped controller's value is in the preset" CODE 0 OUT_MATCH "Bof +99.22"
         ARGS --load-preset "${WORK}/mapped.fxp" --info)
run_tool(NAME "--config leaves the user's preferences alone" CODE 0
         OUT_MATCH "control map" ARGS --config "${WORK}/map.conf" --info)
if(EXISTS "${WORK}/config/Quarnix/Felinade/Autoload/LatestConfigFile")
  message(SEND_ERROR "--config wrote the user's autoload keys")
  math(EXPR failures "${failures} + 1")
endif()
run_tool(NAME "missing --config file" CODE 5 ERR_MATCH "configuration.*cannot be opened"
         ARGS --config "${WORK}/missing.conf" --info)
# Files the module would refuse to read are refused at once, and nothing waits on them.
execute_process(COMMAND mkfifo "${WORK}/fifo")
string(REPEAT "x" 1048577 too_large)
file(WRITE "${WORK}/large.conf" "${too_large}")
run_tool(NAME "a FIFO as --config" CODE 5 ERR_MATCH "fifo\" is not a regular file"
         ARGS --config "${WORK}/fifo" --info)
run_tool(NAME "a device as --config" CODE 5 ERR_MATCH "is not a regular file"
         ARGS --config /dev/zero --info)
run_tool(NAME "a configuration over 1 MiB" CODE 5 ERR_MATCH "is larger than 1024 KiB"
         ARGS --config "${WORK}/large.conf" --info)
run_tool(NAME "a FIFO as --load-preset" CODE 5 ERR_MATCH "is not a regular file"
         ARGS --load-preset "${WORK}/fifo" --info)

run_tool(NAME "benchmark prints the realtime factor" CODE 0 OUT_MATCH "realtime factor: [0-9.]+x"
         ARGS --bench --quiet --noise 1)
run_tool(NAME "help" CODE 0 OUT_MATCH "Exit codes" ARGS --help)
run_tool(NAME "version" CODE 0 OUT_MATCH "^felinade-render \\(Felinade\\) 1\\.12\n$" ARGS --version)

# Failures: a distinct exit code each, and no output file, whole or partial.
file(WRITE "${WORK}/garbage.chunk" "not a chunk")
set(out "${WORK}/failed.wav")
run_tool(NAME "unknown option" CODE 2 ABSENT ${out} ARGS --frob --noise 1 ${out})
run_tool(NAME "no output file" CODE 2 ARGS --noise 1)
run_tool(NAME "a tempo from a host without time" CODE 2 ABSENT ${out}
         ARGS --tempo 120 --no-time --noise 1 ${out})
run_tool(NAME "unknown output type" CODE 2 ABSENT "${WORK}/failed.xyz"
         ARGS --noise 1 "${WORK}/failed.xyz")
run_tool(NAME "missing module" CODE 3 ABSENT ${out}
         ARGS --module "${WORK}/missing.so" --noise 1 ${out})
run_tool(NAME "not a VST 2 module" CODE 4 ABSENT ${out} ERR_MATCH "not a VST 2 module"
         ARGS --module "${FAKE_BAD_MAGIC}" --noise 1 ${out})
run_tool(NAME "unreadable input" CODE 5 ABSENT ${out} ARGS "${WORK}/missing.wav" ${out})
run_tool(NAME "input that is not audio" CODE 5 ABSENT ${out} ARGS "${WORK}/garbage.chunk" ${out})
run_tool(NAME "missing preset" CODE 5 ABSENT ${out}
         ARGS --load-preset "${WORK}/missing.chunk" --noise 1 ${out})
run_tool(NAME "preset the module refuses" CODE 5 ABSENT ${out}
         ARGS --load-preset "${WORK}/garbage.chunk" --noise 1 ${out})
run_tool(NAME "unwritable output" CODE 6 ARGS --noise 1 "${WORK}/missing-folder/out.wav")
run_tool(NAME "unwritable preset keeps the audio back too" CODE 6 ABSENT ${out}
         ARGS --noise 1 --save-preset "${WORK}/missing-folder/p.chunk" ${out})
run_tool(NAME "unknown parameter" CODE 7 ABSENT ${out} ERR_MATCH "Nuclear Power"
         ARGS --set "Vin Blanc=3" --noise 1 ${out})
run_tool(NAME "text the parameter refuses" CODE 8 ABSENT ${out} ARGS --set "Tempo=fast" --noise 1 ${out})
run_tool(NAME "normalized value out of range" CODE 8 ABSENT ${out}
         ARGS --set-norm Bof=1.5 --noise 1 ${out})
run_tool(NAME "MIDI channel out of range" CODE 8 ABSENT ${out} ARGS --cc 0:17:7:1 --noise 1 ${out})
run_tool(NAME "MIDI bytes that are no channel message" CODE 8 ABSENT ${out}
         ARGS --midi 0:F8 --noise 1 ${out})
run_tool(NAME "zero block size" CODE 8 ABSENT ${out} ARGS --block 0 --noise 1 ${out})
run_tool(NAME "a rate the effect ignores" CODE 8 ABSENT ${out} ERR_MATCH "1000 to 768000"
         ARGS --rate 999 --noise 1 ${out})
# Times and lengths beyond a day (and beyond a 64-bit frame count) are refused before any
# frame count is computed from them.
run_tool(NAME "a tail beyond a day" CODE 2 ABSENT ${out} ERR_MATCH "at most 86400 seconds"
         ARGS --tail 1e15 --noise 1 ${out})
run_tool(NAME "a MIDI time beyond a day" CODE 2 ABSENT ${out} ARGS --nrpn 3e14:1:5:0 --noise 1 ${out})
run_tool(NAME "a MIDI time beyond any frame count" CODE 2 ABSENT ${out}
         ARGS --nrpn 1e300:1:5:0 --noise 1 ${out})
run_tool(NAME "silence beyond a day" CODE 2 ABSENT ${out} ARGS --silence 1e300 ${out})
run_tool(NAME "noise beyond a day" CODE 2 ABSENT ${out} ARGS --noise 1e300 ${out})

# The end of the terminal (SIGHUP) and the file-size limit (SIGXFSZ) leave no partial file,
# like SIGINT.
find_program(SHELL_PROGRAM sh REQUIRED)
set(hup_out "${WORK}/hangup.wav")
execute_process(COMMAND "${SHELL_PROGRAM}" -c
                "\"$0\" --quiet --noise 3600 \"$1\" & p=$!; sleep 1; kill -HUP $p; wait $p"
                "${TOOL}" "${hup_out}" RESULT_VARIABLE code)
file(GLOB left_over "${hup_out}" "${hup_out}.part-*")
if(NOT code EQUAL 130 OR left_over)
  message(SEND_ERROR "SIGHUP: exit code ${code}, left behind: ${left_over}")
  math(EXPR failures "${failures} + 1")
endif()
set(big_out "${WORK}/too-big.wav")
execute_process(COMMAND "${SHELL_PROGRAM}" -c "ulimit -f 64; exec \"$0\" --quiet --noise 60 \"$1\""
                "${TOOL}" "${big_out}" RESULT_VARIABLE code)
file(GLOB left_over "${big_out}" "${big_out}.part-*")
if(code EQUAL 0 OR left_over)
  message(SEND_ERROR "SIGXFSZ: exit code ${code}, left behind: ${left_over}")
  math(EXPR failures "${failures} + 1")
endif()

# The same render gives the same bytes, also a second later (no time of writing in the file).
foreach(n 1 2)
  run_tool(NAME "reproducible render ${n}" CODE 0 PRESENT "${WORK}/same-${n}.wav"
           ARGS --quiet --noise 0.5 ${audible} --tempo 97 "${WORK}/same-${n}.wav")
  if(n EQUAL 1)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/same-1.wav" "${WORK}/same-2.wav"
                RESULT_VARIABLE differ)
if(differ)
  message(SEND_ERROR "two renders of the same settings differ")
  math(EXPR failures "${failures} + 1")
endif()

# The daily silence is explained, not left as a puzzle.
set_local_hour(13)
run_tool(NAME "silence window is explained" CODE 0 PRESENT "${WORK}/noon.wav"
         ERR_MATCH "silent every day from 12:00 to 14:00"
         ARGS --quiet --noise 1 ${audible} "${WORK}/noon.wav")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} felinade-render case(s) failed")
endif()
