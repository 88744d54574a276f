#include "writer/dialogs/tests/dialog_visits.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <QImage>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/win32ui.h"
#include "tests/support/temp_dir.h"
#include "writer/dialogs/dialog_ids.h"

namespace kvn::writer::test {

using namespace win32ui;

DialogVisits::DialogVisits() {
  automation::SetModalHook([this](HWND dialog) {
    ++shown_;
    const std::string title = WindowText(dialog);
    if (visits_.empty()) {
      ADD_FAILURE() << "a dialog showed with no visit left: " << title;
      automation::CloseBox(dialog);
      return;
    }
    Visit visit = std::move(visits_.front());
    visits_.pop_front();
    EXPECT_EQ(title, visit.title);
    visit.act(dialog);
  });
}

DialogVisits::~DialogVisits() {
  automation::SetModalHook({});
}

void DialogVisits::then(const std::string& title, std::function<void(HWND)> act) {
  visits_.push_back(Visit{title, std::move(act)});
}

void DoneWhenFinished::start(HWND dialog) {
  clock_.start();
  QObject::connect(&timer_, &QTimer::timeout, [this, dialog] {
    if (!IsWindow(dialog)) {
      timer_.stop();
    } else if (itemText(dialog, IDOK) == "Done") {
      saved_ = itemText(dialog, ids::kSavedLabel);
      percent_ = itemText(dialog, ids::kPercentLabel);
      finished_ = percent_ == "100% complete";
      timer_.stop();
      automation::Click(dialog, IDOK);
    } else if (clock_.elapsed() > 120'000) {
      ADD_FAILURE() << "the job's graph did not end";
      timer_.stop();
      automation::CloseBox(dialog);
    }
  });
  timer_.start(10);
}

std::string itemText(HWND dialog, int id) {
  char buffer[512] = {};
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

bool renderPng(HWND window, const std::string& name) {
  static const kvn::test::TempDir folder("kvn-dialog-png");
  const auto png = folder / name;
  if (!automation::RenderToPng(window, png.string())) {
    return false;
  }
  if (const char* keep = std::getenv("KVN_KEEP_PNG"); keep != nullptr) {
    std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  QImage image(QString::fromStdString(png.string()));
  RECT client;
  GetClientRect(window, &client);
  return !image.isNull() && image.width() >= client.right && image.height() >= client.bottom;
}

}  // namespace kvn::writer::test
