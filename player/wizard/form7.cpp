#include "player/wizard/form7.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/forms/units.h"

namespace kvn::player {

Form7::Form7()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(forms::toPixels(2520), forms::toPixels(30));
  setWindowTitle("processing...");
  registration_ = std::make_unique<windows::WindowRegistration>(
      "ThunderRT6FormDC", "processing...",
      [](uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; },
      [this](const std::string& caption) { setCaption(QString::fromStdString(caption)); });
  Form_Load();
}

Form7::~Form7() = default;

void Form7::Form_Load() {
  // Centred on the screen; top-most through its window flags.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void Form7::setCaption(const QString& caption) {
  setWindowTitle(caption);
  if (registration_) {
    registration_->setCaption(caption.toStdString());
  }
}

}  // namespace kvn::player
