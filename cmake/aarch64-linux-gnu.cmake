# Cross-builds for 64-bit ARM Linux with Debian's aarch64 GCC, against the
# arm64 libraries installed through multiarch.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VORLANTIS_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VORLANTIS_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VORLANTIS_CROSS_TRIPLET}-g++)

# Libraries and headers from the arm64 side of the system, programs (the
# Wayland scanner among them) from the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${VORLANTIS_CROSS_TRIPLET})
set(CMAKE_LIBRARY_ARCHITECTURE ${VORLANTIS_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR}
  /usr/lib/${VORLANTIS_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

# Tests of arm64 programs run under qemu's user-mode emulation, with the
# arm64 loader and libraries where qemu looks for them.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${VORLANTIS_CROSS_TRIPLET})
