# KORVANE_SANITIZE: every target is built with AddressSanitizer and UndefinedBehaviorSanitizer
# (configure with CC=clang-14 CXX=clang++-14); any report ends the process with a failure.
# Test processes, and every program they start, write their reports to
# KORVANE_SANITIZER_LOG_DIR (tests/support sets the options; scripts/test fails when a report is
# there). Leaks inside libraries we do not build are suppressed (cmake/sanitizer/leaks.supp);
# the project's own are not. The programs' time limits are scaled for the slowdown
# (platform/system/time_limits.h).
option(KORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# KORVANE_FUZZ: the fuzz targets in fuzz/ as well (libFuzzer); the rest of the build gets the
# coverage the fuzzer steers by.
option(KORVANE_FUZZ "Build the fuzz targets (needs KORVANE_SANITIZE)" OFF)

set(KORVANE_SANITIZER_LOG_DIR ${CMAKE_BINARY_DIR}/sanitizer-logs)
set(KORVANE_SANITIZER_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/cmake/sanitizer/leaks.supp)

if(KORVANE_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVANE_SANITIZE needs clang: configure with CC=clang-14 CXX=clang++-14")
  endif()
  set(KORVANE_SANITIZER_FLAGS
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KORVANE_SANITIZER_FLAGS})
  add_link_options(${KORVANE_SANITIZER_FLAGS})
  add_compile_definitions(KORVANE_TIME_LIMIT_SCALE=4)
  file(MAKE_DIRECTORY ${KORVANE_SANITIZER_LOG_DIR})
endif()

if(KORVANE_FUZZ)
  if(NOT KORVANE_SANITIZE)
    message(FATAL_ERROR "KORVANE_FUZZ needs KORVANE_SANITIZE")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
