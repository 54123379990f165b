# What every mingw-w64 cross build shares; the including toolchain file sets
# FELINADE_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR first. The -posix compilers carry the POSIX
# thread model that std::thread and std::mutex need; the C++ runtime is linked statically so
# that the module needs nothing beyond Windows' own libraries.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${FELINADE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FELINADE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FELINADE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FELINADE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread are linked into every module and program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
