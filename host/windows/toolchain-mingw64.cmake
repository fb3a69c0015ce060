# Cross-compiling for 64-bit Windows with MinGW-w64 (Debian's x86_64-w64-mingw32 tools).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QP_MINGW_TRIPLE x86_64-w64-mingw32)
# The POSIX thread model: its C++ library has std::mutex and std::thread, which GoogleTest uses.
set(CMAKE_C_COMPILER ${QP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QP_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
