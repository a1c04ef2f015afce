# morvex_include_interface(TARGET FOLDER...): TARGET's headers are found as "FOLDER/name.h" by
# whatever links TARGET, and only its own folders are: each FOLDER of the source tree is a
# symbolic link in ${CMAKE_BINARY_DIR}/interface/TARGET/, and that folder is TARGET's public
# include folder. A target that includes a header of a target it does not link fails to build,
# so the links in the CMake files show what includes what.
function(morvex_include_interface target)
    set(interface ${CMAKE_BINARY_DIR}/interface/${target})
    file(MAKE_DIRECTORY ${interface})
    foreach(folder IN LISTS ARGN)
        if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
            message(FATAL_ERROR "morvex_include_interface(${target}): no folder ${folder}")
        endif()
        if(NOT IS_SYMLINK ${interface}/${folder})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${interface}/${folder} SYMBOLIC)
        endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${interface})
    else()
        target_include_directories(${target} PUBLIC ${interface})
    endif()
endfunction()
