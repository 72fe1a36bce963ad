# SPDX-License-Identifier: GPL-3.0-or-later
# The sanitizer build: AddressSanitizer (with its LeakSanitizer) and UndefinedBehaviorSanitizer
# over every target of the build, so that the tests run the game, the windows and the real
# binary instrumented. Any finding stops the program at once: nothing is merely reported.
# Run-time options and the leak suppressions come from the environment (see `make test`).
option(TRIBOLO_SANITIZE "Build with AddressSanitizer, LeakSanitizer and UBSan" OFF)

if(TRIBOLO_SANITIZE)
    # float-cast-overflow is not part of GCC's "undefined" set; the random tie-break turns a
    # float into an integer.
    set(TRIBOLO_SANITIZERS address,undefined,float-cast-overflow)
    add_compile_options(-fsanitize=${TRIBOLO_SANITIZERS} -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${TRIBOLO_SANITIZERS})
endif()
