# Cross-building for 64-bit ARM (Raspberry Pi OS / Debian arm64) on a Debian machine with the
# multiarch arm64 libraries (scripts/arm64.sh installs them). Qt's build tools (moc, rcc,
# lrelease) are the host's: configure with -DQT_HOST_PATH=/usr.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch: the arm64 libraries and their CMake packages live in /usr/lib/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "")

# Test binaries, the icon drawer and gtest's test discovery run under qemu-user. The arm64
# loader and libraries are where multiarch puts them, so qemu needs no sysroot.
find_program(SKALMO_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(SKALMO_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SKALMO_QEMU_AARCH64})
endif()
