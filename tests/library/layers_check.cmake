# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD=folder -DGENERATOR=name -DCASES=name=header,... [-DEXPECT=builds] -P layers_check.cmake
#
# Builds the targets layers_NAME of the cases in one run of the build tool, each a file made by
# tests/library/CMakeLists.txt. EXPECT=builds: the build must succeed. Otherwise each must fail
# on its own include of library/HEADER, as not found; the script lists every case that did not.
string(REPLACE "," ";" CASES "${CASES}")
set(targets)
foreach(case IN LISTS CASES)
    string(REGEX REPLACE "=.*" "" name ${case})
    list(APPEND targets layers_${name})
endforeach()
# Keep going past the first failure, so that every case is compiled.
set(keep_going)
if(GENERATOR MATCHES "Ninja")
    set(keep_going -- -k 0)
elseif(GENERATOR MATCHES "Makefiles")
    set(keep_going -- -k)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${targets} ${keep_going}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "includes that the layers allow did not build:\n${output}")
    endif()
    list(LENGTH targets count)
    message(STATUS "${count} files of library/'s folders built with the includes they may use")
    return()
endif()
if(result EQUAL 0)
    message(FATAL_ERROR "the build of wrong includes succeeded:\n${output}")
endif()
set(missed)
foreach(case IN LISTS CASES)
    string(REGEX REPLACE "=.*" "" name ${case})
    string(REGEX REPLACE ".*=" "" header ${case})
    string(REPLACE "." "\\." header ${header})
    # GCC (also MinGW): "x.cpp:2:10: fatal error: library/a/b.h: No such file or directory";
    # Clang: "x.cpp:2:10: fatal error: 'library/a/b.h' file not found".
    if(NOT output MATCHES
       "${name}\\.cpp:[0-9]+:[0-9]+: fatal error: '?library/${header}('? file not found|: No such file)")
        list(APPEND missed ${case})
    endif()
endforeach()
if(missed)
    list(JOIN missed "\n  " missed)
    message(FATAL_ERROR "these wrong includes did not fail as a header not found:\n  ${missed}\n"
                        "build output:\n${output}")
endif()
list(LENGTH CASES count)
message(STATUS "${count} wrong includes across library/'s folders failed to build, as they must")
