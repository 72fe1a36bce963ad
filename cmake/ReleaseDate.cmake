# SPDX-License-Identifier: GPL-3.0-or-later
# packaging/changelog is the one source of the release dates: its newest entry dates the
# manual page, the pictures compiled into the game and every file in the package, and each
# of its entries is a release of the metainfo. Debian's own parser reads it; the dates are
# those of UTC. Sets TRIBOLO_SOURCE_DATE_EPOCH and TRIBOLO_RELEASE_DATE.
set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
function(changelog_field OUT_VAR field)
    execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${changelog} --format rfc822 ${ARGN}
                            -S ${field}
                    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    set(${OUT_VAR} "${value}" PARENT_SCOPE)
endfunction()
function(utc_date OUT_VAR epoch)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    string(TIMESTAMP date "%Y-%m-%d" UTC)
    unset(ENV{SOURCE_DATE_EPOCH})
    set(${OUT_VAR} ${date} PARENT_SCOPE)
endfunction()
changelog_field(TRIBOLO_SOURCE_DATE_EPOCH Timestamp)
utc_date(TRIBOLO_RELEASE_DATE ${TRIBOLO_SOURCE_DATE_EPOCH})

