# Cross build for the 64-bit twin of the executable and the Windows-side tests: it runs on 64-bit
# Windows, and under Wine's 64-bit loader on hosts that cannot run 32-bit programs.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(STUDYFENCE_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
