# liblzma unpacks the 25C pictures (format 25 packed as a raw LZMA stream). Optional: when it
# is found, morvex_lzma links it and defines MORVEX_HAVE_LZMA for whatever links
# morvex_library; without it decode_lzma32 decodes nothing and the tests that need it skip.
#
# pkg-config only says where to look first; the header and the library are then found by name,
# within the toolchain's own folders when cross-compiling (the MinGW build finds none).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND AND NOT CMAKE_CROSSCOMPILING)
    pkg_check_modules(MORVEX_PC_LZMA QUIET liblzma)
endif()
find_path(MORVEX_LZMA_INCLUDE_DIR lzma.h HINTS ${MORVEX_PC_LZMA_INCLUDE_DIRS})
find_library(MORVEX_LZMA_LIBRARY NAMES lzma HINTS ${MORVEX_PC_LZMA_LIBRARY_DIRS})

add_library(morvex_lzma INTERFACE)
if(MORVEX_LZMA_INCLUDE_DIR AND MORVEX_LZMA_LIBRARY)
    message(STATUS "liblzma: ${MORVEX_LZMA_LIBRARY} (25C pictures decoded)")
    target_include_directories(morvex_lzma SYSTEM INTERFACE ${MORVEX_LZMA_INCLUDE_DIR})
    target_link_libraries(morvex_lzma INTERFACE ${MORVEX_LZMA_LIBRARY})
    target_compile_definitions(morvex_lzma INTERFACE MORVEX_HAVE_LZMA)
else()
    message(STATUS "liblzma not found: 25C pictures are shown as not decodable")
endif()
