# Cross build for 32-bit Windows with mingw-w64 (hosts that still load 32-bit modules).
set(FELINADE_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
# The DSP uses SSE vectors: SSE2 arithmetic in place of the x87 unit (whose rounding and
# precision differ from the 64-bit build's), and a realigned stack, since 32-bit hosts only
# promise 4-byte alignment at the entry of a call.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
