# Cross-building the Windows program on Debian with mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Static throughout: the program imports only Windows' own DLLs. Tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SKALMO_MINGW_PREFIX x86_64-w64-mingw32)
# The posix flavour: std::thread and std::mutex need winpthreads, linked in statically below.
set(CMAKE_C_COMPILER ${SKALMO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SKALMO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SKALMO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SKALMO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

find_program(SKALMO_WINE NAMES wine wine64)
if(SKALMO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SKALMO_WINE})
endif()
# Test discovery runs when ctest runs, not while building: the build needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
