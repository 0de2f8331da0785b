# Cross-builds the 32-bit Windows program with mingw-w64 (i686) on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VORLANTIS_MINGW_PREFIX i686-w64-mingw32)
# The posix thread model: GoogleTest needs std::mutex, which the win32 model
# of this compiler lacks. Linked statically, it adds no DLL, and the saver
# itself takes nothing from it (cmake/SaverCode.cmake).
set(CMAKE_C_COMPILER ${VORLANTIS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLANTIS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLANTIS_MINGW_PREFIX}-windres)
set(CMAKE_AR ${VORLANTIS_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VORLANTIS_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

# Look for libraries and headers only in the cross environment, programs only
# on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VORLANTIS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs must start on a bare Windows: no compiler runtime DLLs beside
# them, only the system's own libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests of Windows programs run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
