// Main of the test programs with windows: one QApplication for the whole run, offscreen
// unless the environment names another platform.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <QApplication>

#include "tests/support/test_environment.h"

int main(int argc, char** argv) {
  kvn::test::isolateProcessEnvironment();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // libmpv refuses to start under a locale whose decimal point is not '.'.
  setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
