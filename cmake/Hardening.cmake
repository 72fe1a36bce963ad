# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags over every target of an optimised build: the stack protector,
# the fortified C library calls, the format checks and read-only relocations bound at
# start-up (relro and bindnow), exactly as dpkg-buildflags hands them to Debian's own
# packages. Its -g -O2 are left out, so that the build type keeps choosing those.
# Not in Debug builds, where fortify has no optimiser to work with, nor under the
# sanitizers, which check the same faults themselves.
option(TRIBOLO_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)

if(TRIBOLO_HARDENING AND NOT TRIBOLO_SANITIZE)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(hardening_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${hardening_CPPFLAGS};${hardening_CXXFLAGS}>")
    add_link_options("$<$<NOT:$<CONFIG:Debug>>:${hardening_LDFLAGS}>")
endif()
