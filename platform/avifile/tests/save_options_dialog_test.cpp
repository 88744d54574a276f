// The compression options dialog driven by keys and clicks, and looked at as a picture.
#include "platform/avifile/save_options_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "tests/support/temp_dir.h"

namespace kvn::avifile {
namespace {

// Runs `drive` on the dialog once the modal loop shows it.
void whenShown(std::function<void(SaveOptionsDialog*)> drive) {
  QTimer::singleShot(0, [drive] {
    auto* dialog = qobject_cast<SaveOptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    drive(dialog);
  });
}

QPushButton* button(SaveOptionsDialog* dialog, QDialogButtonBox::StandardButton which) {
  return dialog->findChild<QDialogButtonBox*>()->button(which);
}

TEST(SaveOptionsDialog, ChoosingACompressorGivesItsOptions) {
  const auto compressors = videoCompressors();
  ASSERT_FALSE(compressors.empty());
  test::TempDir dir("kvn-save-options");
  CompressOptions options;
  whenShown([&](SaveOptionsDialog* dialog) {
    auto* list = dialog->findChild<QComboBox*>("Compressor");
    EXPECT_EQ(list->currentText(), "Full Frames (Uncompressed)");
    EXPECT_FALSE(dialog->findChild<QSlider*>("Quality")->isEnabled());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);  // the first compressor
    EXPECT_TRUE(dialog->findChild<QSlider*>("Quality")->isEnabled());
    dialog->grab().save(QString::fromStdString((dir / "dialog.png").string()));
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  ASSERT_TRUE(saveOptions(nullptr, &options));
  EXPECT_EQ(options.handler, compressors.front().handler);
  EXPECT_FALSE(options.parms.empty());
  EXPECT_EQ(options.quality, 7500);
  saveOptionsFree(&options);
  EXPECT_TRUE(options.parms.empty());
  if (const char* keep = std::getenv("KVN_KEEP_PNG"))
    std::filesystem::copy_file(dir / "dialog.png", keep,
                               std::filesystem::copy_options::overwrite_existing);
}

TEST(SaveOptionsDialog, FullFramesCarryNoCodecParametersAndCancelKeepsTheOptions) {
  CompressOptions options;
  whenShown([](SaveOptionsDialog* dialog) {
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  ASSERT_TRUE(saveOptions(nullptr, &options));
  EXPECT_EQ(options.handler, 0u);
  EXPECT_TRUE(options.parms.empty());

  CompressOptions chosen = optionsFor(videoCompressors().back().handler, 5000);
  whenShown([](SaveOptionsDialog* dialog) {
    // The dialog starts on the options given.
    EXPECT_EQ(dialog->findChild<QComboBox*>("Compressor")->currentIndex(),
              int(videoCompressors().size()));
    EXPECT_EQ(dialog->findChild<QSlider*>("Quality")->value(), 50);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(saveOptions(nullptr, &chosen));
  EXPECT_FALSE(chosen.parms.empty());
}

}  // namespace
}  // namespace kvn::avifile
