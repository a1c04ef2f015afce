# SPDX-License-Identifier: GPL-3.0-or-later
# morvex_include_interface(TARGET PATH...): TARGET's headers are found as "FOLDER/name.h" by
# whatever links TARGET, and only its own are: each PATH of the source tree (a folder, or one
# header of a folder) is a symbolic link at the same place below
# ${CMAKE_BINARY_DIR}/interface/TARGET/, and that folder is TARGET's public include folder. A
# target that includes a header of a target it does not link fails to build, so the links in the
# CMake files show what includes what.
function(morvex_include_interface target)
    set(interface ${CMAKE_BINARY_DIR}/interface/${target})
    file(MAKE_DIRECTORY ${interface})
    foreach(path IN LISTS ARGN)
        if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
            message(FATAL_ERROR "morvex_include_interface(${target}): no ${path} in the tree")
        endif()
        if(NOT IS_SYMLINK ${interface}/${path})
            get_filename_component(parent ${interface}/${path} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${interface}/${path} SYMBOLIC)
        endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${interface})
    else()
        target_include_directories(${target} PUBLIC ${interface})
    endif()
endfunction()
