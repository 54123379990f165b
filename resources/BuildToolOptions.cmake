# Options shared by the programs that run on the build machine while the module is built (the
# recordings synthesizer, the embedder, the picture generator) and by their libraries.
#
# felinade_build_tool_options(<target> <include root>)
function(felinade_build_tool_options target root)
  target_include_directories(${target} PUBLIC ${root})
  if(COMMAND felinade_warnings)
    felinade_warnings(${target})
  endif()
  if(NOT MSVC)
    # Same bytes on every machine: no fused multiply-add contraction, no fast-math reordering.
    target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
    # The tools only make data: the sanitizer builds need not slow them down.
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
      target_compile_options(${target} PRIVATE -fno-sanitize=all)
      target_link_options(${target} PRIVATE -fno-sanitize=all)
    endif()
  endif()
endfunction()
