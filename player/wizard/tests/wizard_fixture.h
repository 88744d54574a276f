#pragma once
// A wizard window served as "KVN.CWizard" in the test process, with its options file in a
// temporary folder, and the object the control window would create.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/activation.h"
#include "platform/forms/automation.h"
#include "platform/forms/ui_script.h"
#include "player/wizard/cwizard.h"
#include "player/wizard/wizard_client.h"
#include "player/wizard/wizard_window_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::player::test {

// The texts of a list box's rows, top to bottom.
inline std::vector<std::string> rows(forms::ListBox& list) {
  std::vector<std::string> result;
  for (int i = 0; i < list.ListCount(); ++i) {
    result.push_back(list.List(i));
  }
  return result;
}

class WizardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    forms::uiScript().clear();
    host = std::make_unique<WizardWindowHost>(dir / "options.cfg");
    registration = serveWizardClass(*host, dir / "korvane");
    ASSERT_EQ(com::createObject("KVN.CWizard", &object), com::kOk);
    ASSERT_NE(object, nullptr);
    wizard = std::make_unique<WizardClient>(object);
  }
  void TearDown() override {
    wizard.reset();
    object.reset();
    registration.reset();
    host.reset();
    forms::uiScript().clear();
    QApplication::processEvents();
  }

  Form3& form() { return host->load(); }

  // Adds a row as the control window does: the range first, then the title.
  void addRow(const std::string& title, const std::string& range) {
    wizard->update_numbers(range);
    wizard->set_filepath(title);
    ASSERT_EQ(wizard->lastResult(), com::kOk);
  }

  // Runs the event loop until `done` holds; false after a generous time (a hang, not a timing).
  static bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > 10000) {
        return false;
      }
      QTest::qWait(2);
    }
    return true;
  }

  // The centre of row `row` of a list, in twips of the list.
  static QPointF rowCentre(forms::ListBox& list, int row) {
    auto* view = qobject_cast<QListWidget*>(list.widget());
    const QPoint centre =
        view->viewport()->mapTo(view, view->visualItemRect(view->item(row)).center());
    return QPointF(forms::toTwips(centre.x()), forms::toTwips(centre.y()));
  }

  // Clicks row `row` of a list as the user does (the window is shown first).
  void clickRow(forms::ListBox& list, int row) {
    showWindow();
    const QPointF at = rowCentre(list, row);
    forms::automation::clickAt(list, static_cast<float>(at.x()), static_cast<float>(at.y()));
  }

  // Presses a button or check box of the wizard window as the user does.
  void press(forms::Control& control) {
    showWindow();
    forms::automation::click(control);
  }

  void showWindow() {
    if (!form().Visible()) {
      wizard->init();
    }
  }

  // Saves a picture of the window in the build's test-pictures folder for a person to look at.
  static std::filesystem::path savePicture(forms::Form& window, const std::string& name) {
    const auto folder = kvn::test::programFolder().parent_path() / "test-pictures";
    std::filesystem::create_directories(folder);
    const auto file = folder / (name + ".png");
    forms::renderFormToPng(window, file.string());
    return file;
  }

  kvn::test::TempDir dir{"kvn-wizard"};
  std::unique_ptr<WizardWindowHost> host;
  std::unique_ptr<com::ClassObjectRegistration> registration;
  com::DispatchPtr object;
  std::unique_ptr<WizardClient> wizard;
};

}  // namespace kvn::player::test
