# What both Windows cross builds share; the toolchain files set STUDYFENCE_MINGW_TRIPLE and
# CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix variants: GoogleTest needs std::mutex, which the win32-thread runtime lacks.
set(CMAKE_C_COMPILER ${STUDYFENCE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STUDYFENCE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${STUDYFENCE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${STUDYFENCE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The exe must need nothing but system DLLs on a parent's PC.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
