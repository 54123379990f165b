# Shared helpers for the project's targets.

# Warnings for every target of the project.
function(felinade_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                             -Wnon-virtual-dtor -Wold-style-cast
                                             -Wcast-align -Woverloaded-virtual
                                             -Wnull-dereference
                                             -Wformat=2 -Wimplicit-fallthrough)
    if(FELINADE_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# A static library of the project: felinade_library(name SOURCES ... DEPS ...)
function(felinade_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  felinade_warnings(${name})
endfunction()

# A GoogleTest program registered with CTest:
# felinade_test(name SOURCES ... DEPS ... LABELS ...)
function(felinade_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  felinade_warnings(${name})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
  felinade_tests_need(${name})
endfunction()

# felinade_tests_need(target...): the targets a registered test runs, beyond its own program
# (a tool that a test script drives, a module it loads). The target felinade_tests builds
# them all, and the sanitizer stages build felinade_tests alone.
function(felinade_tests_need)
  if(TARGET felinade_tests)
    add_dependencies(felinade_tests ${ARGN})
  endif()
endfunction()
