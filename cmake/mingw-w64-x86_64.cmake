# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
#
#   cmake -S . -B build-mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DMORVEX_WITH_QT=OFF -DGTest_ROOT=<GoogleTest built with this file and installed>
#
# The posix thread model is the one whose libstdc++ has std::thread and std::mutex. The
# executables are linked statically (top-level CMakeLists.txt), so they run alone, under Wine
# too. Tests are run under Wine: the emulator below, and test discovery that waits for ctest
# rather than running each executable while it is built.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MORVEX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVEX_MINGW_TRIPLE}-windres)

# Headers, libraries and packages come from the MinGW sysroot and from the prefixes given
# with GTest_ROOT or CMAKE_PREFIX_PATH (GoogleTest built with this same file), never from the
# host's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${MORVEX_MINGW_TRIPLE})
foreach(prefix IN LISTS GTest_ROOT CMAKE_PREFIX_PATH)
    list(APPEND CMAKE_FIND_ROOT_PATH ${prefix})
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(MORVEX_WINE NAMES wine wine64)
if(MORVEX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVEX_WINE})
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
