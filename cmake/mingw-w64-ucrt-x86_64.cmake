# Cross build for 64-bit Windows with MinGW-w64 linking the Universal C Runtime, as MSVC does
# (Debian 13 and later: g++-mingw-w64-ucrt64). The release links msvcrt.dll
# (mingw-w64-x86_64.cmake, whose settings this takes but for the compilers and their root);
# this build compiles and tests the code that differs by runtime.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

set(CMAKE_C_COMPILER x86_64-w64-mingw32ucrt-gcc)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32ucrt-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32ucrt-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32ucrt)
