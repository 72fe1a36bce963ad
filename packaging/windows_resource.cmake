# SPDX-License-Identifier: GPL-3.0-or-later
# Writes <current binary dir>/tribolo.rc from resources/tribolo.rc.in and stores its path
# in OUT_VAR. The version block takes the project version twice: as the text it is
# ("1.00") and as the four numbers of FILEVERSION, where "00" becomes 0 and the missing
# parts are 0 too.
function(tribolo_windows_resource OUT_VAR)
    set(numbers "")
    foreach(part MAJOR MINOR PATCH TWEAK)
        set(value "${PROJECT_VERSION_${part}}")
        if(value STREQUAL "")
            set(value 0)
        endif()
        math(EXPR value "${value}")
        list(APPEND numbers ${value})
    endforeach()
    list(JOIN numbers "," TRIBOLO_RC_VERSION_NUMBERS)
    set(TRIBOLO_RC_ICON "${PROJECT_SOURCE_DIR}/resources/tribolo.ico")
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/tribolo.rc")
    configure_file("${PROJECT_SOURCE_DIR}/resources/tribolo.rc.in" "${rc}" @ONLY)
    set(${OUT_VAR} "${rc}" PARENT_SCOPE)
endfunction()
