# The tests are built unless KORVANE_TESTS is OFF (a product build needs neither GoogleTest nor Qt
# Test). Each folder's tests are declared in its tests/ folder (kvn_tests_folder) or in an
# if(KORVANE_TESTS) block of its own CMakeLists.txt.
macro(kvn_tests_folder)
  if(KORVANE_TESTS)
    add_subdirectory(tests)
  endif()
endmacro()

# kvn_add_test(<name> SOURCES <files...> LIBS <targets...> [QT | DESKTOP])
# Builds one GoogleTest program and registers each of its tests with CTest.
# QT: the program's main creates a QApplication (offscreen unless a display is asked for).
# DESKTOP: the main first starts a private X server with a window manager (Xvfb and openbox;
# the tests skip where none starts) and runs the QApplication there.
# Every test process runs on its own registry store and temporary folder (see tests/support).
include(GoogleTest)
function(kvn_add_test name)
  cmake_parse_arguments(ARG "QT;DESKTOP" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_DESKTOP)
    target_link_libraries(${name} PRIVATE kvn_test_main_desktop ${ARG_LIBS})
  elseif(ARG_QT)
    target_link_libraries(${name} PRIVATE kvn_test_main_qt ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE kvn_test_main ${ARG_LIBS})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
