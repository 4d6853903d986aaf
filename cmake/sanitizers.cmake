# Checked builds, each in a build folder of its own.
#
# -DTORMELIN_SANITIZE=ON: AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer
# over everything built here, the program, the reader simulator and Quorvex included, since the
# program loads the last two into its own process. Every finding ends the process with an
# error, so a test that meets one fails. The test command builds this way.
#
# -DTORMELIN_FUZZ=ON (clang only): as above, and the fuzz targets in fuzz/ become libFuzzer
# programs; everything is built with coverage for the fuzzer to follow (fuzz/run.sh).
option(TORMELIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TORMELIN_FUZZ "Build the fuzz targets as libFuzzer programs (clang)" OFF)

if(TORMELIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TORMELIN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    set(TORMELIN_SANITIZE ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The environment every test (and every program a test starts) runs in.
set(TORMELIN_TEST_ENVIRONMENT "")

if(TORMELIN_SANITIZE)
    set(_tormelin_sanitize -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${_tormelin_sanitize})
    # Line tables are all a sanitizer's report needs; full debug information (local variables
    # tracked through optimised code) took a third of this build's compile time. The plain
    # build keeps it for the debugger.
    add_compile_options(-g1)
    # The program's code at -O1, the level AddressSanitizer's makers advise: under the sanitizers
    # -O2 took a third more of its compile time. The plain build keeps -O2, and with it the
    # warnings only -O2's analysis gives (array bounds).
    add_compile_options(-O1)
    add_link_options(${_tormelin_sanitize})
    set(_tormelin_supp ${CMAKE_SOURCE_DIR}/tests/sanitizers)
    list(APPEND TORMELIN_TEST_ENVIRONMENT
        "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1"
        "LSAN_OPTIONS=suppressions=${_tormelin_supp}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=${_tormelin_supp}/ubsan.supp")
endif()
