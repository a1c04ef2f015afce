# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install: the programs, Help.txt, the licence; and the packages that cpack makes from
# the same rules: a Debian package (cpack -G DEB) and, from the MinGW build, a zip of
# morvex-cli.exe (cpack -G ZIP).
set(MORVEX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/morvex)

if(WIN32)
    # The zip holds morvex-cli.exe, LICENSE.txt and README.txt side by side, lines ended as
    # Windows editors expect.
    install(TARGETS morvex-cli RUNTIME DESTINATION .)
    configure_file(${CMAKE_SOURCE_DIR}/desktop/windows/README.txt
                   ${CMAKE_BINARY_DIR}/windows/README.txt @ONLY NEWLINE_STYLE WIN32)
    configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/windows/LICENSE.txt @ONLY
                   NEWLINE_STYLE WIN32)
    install(FILES ${CMAKE_BINARY_DIR}/windows/README.txt DESTINATION .)
else()
    install(TARGETS morvex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(MORVEX_WITH_QT)
    install(TARGETS morvex sigilmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Installed programs find Help.txt here, beside their own ../share/morvex/.
    install(FILES ${CMAKE_SOURCE_DIR}/Help.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/morvex)
endif()

if(WIN32)
    install(FILES ${CMAKE_BINARY_DIR}/windows/LICENSE.txt DESTINATION .)
else()
    # Debian's place and form for the licence and the changes.
    install(FILES ${CMAKE_SOURCE_DIR}/desktop/copyright DESTINATION ${MORVEX_DOC_DIR})
    find_program(MORVEX_GZIP gzip)
    if(MORVEX_GZIP)
        add_custom_command(
            OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
            COMMAND ${MORVEX_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/desktop/changelog > changelog.gz
            DEPENDS ${CMAKE_SOURCE_DIR}/desktop/changelog
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        add_custom_target(morvex_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
        install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${MORVEX_DOC_DIR})
    endif()
endif()

set(CPACK_PACKAGE_NAME morvex)
set(CPACK_PACKAGE_VERSION ${MORVEX_VERSION_TEXT})
set(CPACK_PACKAGE_VENDOR "The Morvex developers")
set(CPACK_PACKAGE_CONTACT "The Morvex developers <morvex@users.noreply.invalid>"
    CACHE STRING "The packages' maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editors of X-Wing Alliance's image libraries")
set(CPACK_PACKAGE_DESCRIPTION
    "Morvex edits the .dat image libraries of X-Wing Alliance 2.02 (HULL, MAP,
SHIP and BATTLE/MISSION pictures), its resdata.txt and the craft numbers of
its executable. Sigilmark edits the icon rectangles of the game's
shiplist.txt on its icon sheet. morvex-cli does the library work from
scripts and checks a game folder.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")

if(WIN32)
    set(CPACK_PACKAGE_FILE_NAME "morvex-cli-${MORVEX_VERSION_TEXT}-windows")
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
endif()
include(CPack)
