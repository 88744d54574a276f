// Main of the test programs that need a real desktop: a private X server with a window manager
// (desktop_session.h) started before the one QApplication of the run, on the xcb platform.
// Where no session can start, the application runs offscreen and the tests skip.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <QApplication>
#include <cstring>
#include <iostream>

#include "tests/support/desktop_session.h"
#include "tests/support/test_environment.h"

int main(int argc, char** argv) {
  kvn::test::isolateProcessEnvironment();
  testing::InitGoogleTest(&argc, argv);
  bool listing = false;
  for (int i = 1; i < argc; ++i) {
    listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  }
  kvn::test::DesktopSession session;
  std::string why = "only listing the tests";
  if (!listing && session.start(&why)) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    kvn::test::setDesktopSession(&session);
  } else {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!listing) {
      std::cerr << "no desktop session: " << why << "\n";
    }
  }
  int status = 0;
  {
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");  // libmpv needs '.' as the decimal point
    status = RUN_ALL_TESTS();
  }
  kvn::test::setDesktopSession(nullptr);
  return status;
}
