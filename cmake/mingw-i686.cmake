# Cross build for the 32-bit Windows executable (the product) and the Windows-side tests.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(STUDYFENCE_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
