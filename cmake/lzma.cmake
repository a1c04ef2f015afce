# SPDX-License-Identifier: GPL-3.0-or-later
# The 25C pictures (format 25 packed as a raw LZMA stream) are unpacked by the LZMA SDK's C
# decoder, public domain, which Debian ships as source in lzma-dev (/usr/include/lzma/). The same
# decoder on every platform: the Linux and the Windows builds unpack alike, and neither needs a
# shared library for it. When the sources are found, morvex_lzma_decoder is built from them and
# morvex_library_codecs defines MORVEX_HAVE_LZMA; without them decode_lzma32 decodes nothing and the
# tests that need it skip.
#
# The tests make their 25C pictures with an encoder of their own (morvex_lzma_test_encoder):
# liblzma's where it is found (Linux), independent of the decoder; else the SDK's encoder, from
# the same lzma-dev sources (the Windows build).
#
# The sources are copied into the build folder under lzma_sdk/, so that they are included as
# "lzma_sdk/LzmaDec.h" and no other header of the host's /usr/include comes with them (the
# MinGW build must not see those).
set(MORVEX_LZMA_SDK_DIR /usr/include/lzma CACHE PATH "Folder of the LZMA SDK's C sources")
set(MORVEX_LZMA_SDK_COPY ${CMAKE_BINARY_DIR}/lzma_sdk)
set(MORVEX_LZMA_SDK_FILES Types.h LzmaDec.h LzmaDec.c LzmaEnc.h LzmaEnc.c LzFind.h LzFind.c
                          LzHash.h)
set(MORVEX_LZMA_SDK_FOUND ON)
foreach(name IN LISTS MORVEX_LZMA_SDK_FILES)
    if(NOT EXISTS ${MORVEX_LZMA_SDK_DIR}/${name})
        set(MORVEX_LZMA_SDK_FOUND OFF)
    endif()
endforeach()

add_library(morvex_lzma_test_encoder INTERFACE)
if(MORVEX_LZMA_SDK_FOUND)
    enable_language(C)
    foreach(name IN LISTS MORVEX_LZMA_SDK_FILES)
        configure_file(${MORVEX_LZMA_SDK_DIR}/${name} ${MORVEX_LZMA_SDK_COPY}/lzma_sdk/${name}
                       COPYONLY)
    endforeach()
    message(STATUS "LZMA SDK: ${MORVEX_LZMA_SDK_DIR} (25C pictures decoded)")
    add_library(morvex_lzma_decoder STATIC ${MORVEX_LZMA_SDK_COPY}/lzma_sdk/LzmaDec.c)
    target_include_directories(morvex_lzma_decoder SYSTEM PUBLIC ${MORVEX_LZMA_SDK_COPY})
    # The SDK's own code, kept as it is shipped: its warnings are not ours to mend.
    target_compile_options(morvex_lzma_decoder PRIVATE -w)
    target_compile_definitions(morvex_lzma_decoder PUBLIC _7ZIP_ST)
else()
    message(STATUS "LZMA SDK sources (lzma-dev) not found: 25C pictures are shown as not decodable")
endif()

# The tests' encoder. pkg-config only says where to look first; the header and the library are
# then found by name, within the toolchain's own folders when cross-compiling (the MinGW build
# finds none and takes the SDK's encoder).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND AND NOT CMAKE_CROSSCOMPILING)
    pkg_check_modules(MORVEX_PC_LZMA QUIET liblzma)
endif()
find_path(MORVEX_LIBLZMA_INCLUDE_DIR lzma.h HINTS ${MORVEX_PC_LZMA_INCLUDE_DIRS})
find_library(MORVEX_LIBLZMA_LIBRARY NAMES lzma HINTS ${MORVEX_PC_LZMA_LIBRARY_DIRS})
if(MORVEX_LIBLZMA_INCLUDE_DIR AND MORVEX_LIBLZMA_LIBRARY)
    target_include_directories(morvex_lzma_test_encoder SYSTEM INTERFACE
                               ${MORVEX_LIBLZMA_INCLUDE_DIR})
    target_link_libraries(morvex_lzma_test_encoder INTERFACE ${MORVEX_LIBLZMA_LIBRARY})
    target_compile_definitions(morvex_lzma_test_encoder INTERFACE MORVEX_LZMA_TEST_ENCODER_LIBLZMA)
elseif(MORVEX_LZMA_SDK_FOUND)
    add_library(morvex_lzma_sdk_encoder STATIC ${MORVEX_LZMA_SDK_COPY}/lzma_sdk/LzmaEnc.c
                                               ${MORVEX_LZMA_SDK_COPY}/lzma_sdk/LzFind.c
                                               ${CMAKE_SOURCE_DIR}/tests/support/lzma_sdk_encoder.cpp)
    target_include_directories(morvex_lzma_sdk_encoder PRIVATE ${MORVEX_LZMA_SDK_COPY})
    target_compile_definitions(morvex_lzma_sdk_encoder PRIVATE _7ZIP_ST)
    set_source_files_properties(${MORVEX_LZMA_SDK_COPY}/lzma_sdk/LzmaEnc.c
                                ${MORVEX_LZMA_SDK_COPY}/lzma_sdk/LzFind.c
                                PROPERTIES COMPILE_OPTIONS -w)
    target_link_libraries(morvex_lzma_test_encoder INTERFACE morvex_lzma_sdk_encoder)
    target_compile_definitions(morvex_lzma_test_encoder INTERFACE MORVEX_LZMA_TEST_ENCODER_SDK)
endif()
