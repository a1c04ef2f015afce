# SPDX-License-Identifier: GPL-3.0-or-later
# libsquish, the tests' independent BC3 (DXT5) encoder and the decoder that ours
# (library/codecs/bc3_block.cpp) is compared with; the programs do not link it. Optional: when it is
# found, morvex_squish links it and defines MORVEX_HAVE_SQUISH for the tests and benchmarks,
# which link it; without it the tests that need it are skipped.
#
# Debian's libsquish.pc leaves its prefix empty (-I/include, -L/lib/...), so pkg-config only
# says whether the library is there and where to look first; the header and the library file
# are then found by name, which also works where there is no pkg-config (MinGW).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(MORVEX_PC_SQUISH QUIET libsquish)
endif()
find_path(MORVEX_SQUISH_INCLUDE_DIR squish.h HINTS ${MORVEX_PC_SQUISH_INCLUDE_DIRS})
find_library(MORVEX_SQUISH_LIBRARY NAMES squish HINTS ${MORVEX_PC_SQUISH_LIBRARY_DIRS})

add_library(morvex_squish INTERFACE)
if(MORVEX_SQUISH_INCLUDE_DIR AND MORVEX_SQUISH_LIBRARY)
    message(STATUS "libsquish: ${MORVEX_SQUISH_LIBRARY} (the tests' BC3 encoder and reference decoder)")
    target_include_directories(morvex_squish SYSTEM INTERFACE ${MORVEX_SQUISH_INCLUDE_DIR})
    target_link_libraries(morvex_squish INTERFACE ${MORVEX_SQUISH_LIBRARY})
    target_compile_definitions(morvex_squish INTERFACE MORVEX_HAVE_SQUISH)
else()
    message(STATUS "libsquish not found: the tests that compare BC3 with it skip")
endif()
