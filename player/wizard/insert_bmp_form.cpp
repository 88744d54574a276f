#include "player/wizard/insert_bmp_form.h"

#include <QTimer>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/forms/message_box.h"
#include "platform/forms/units.h"
#include "platform/media/media_detector.h"
#include "platform/media/media_guids.h"
#include "player/wizard/form3.h"
#include "player/wizard/temp_path.h"

namespace kvn::player {

namespace {

constexpr const char* kCaptionStart = "Position of image in a video fragment - Drag and Drop - X: ";
constexpr const char* kVideoMajorType = "{73646976-0000-0010-8000-00AA00389B71}";

bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Rounds to the nearest whole number, halves to the even neighbour.
long roundHalfEven(float value) {
  return std::lrint(value);
}

void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

// Writes a bitmap (a 40-byte info header and its rows) as a BMP file.
bool writeBitmapFile(const std::string& path, const std::vector<uint8_t>& bitmap) {
  if (bitmap.size() < 40) {
    return false;
  }
  std::vector<uint8_t> header;
  header.push_back('B');
  header.push_back('M');
  putLittleEndian(header, static_cast<uint32_t>(14 + bitmap.size()), 4);
  putLittleEndian(header, 0, 4);
  putLittleEndian(header, 14 + 40, 4);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(header.data()),
             static_cast<std::streamsize>(header.size()));
  file.write(reinterpret_cast<const char*>(bitmap.data()),
             static_cast<std::streamsize>(bitmap.size()));
  return static_cast<bool>(file);
}

std::string beforeNul(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

int logoPositionValue(float place, float freeSize) {
  if (!(freeSize > 0)) {
    return 0;
  }
  const long value = roundHalfEven(place / freeSize * 1000.0f);
  return static_cast<int>(std::max(std::min(value, 1000L), 0L));
}

InsertBMPForm::InsertBMPForm(std::string logoPath)
    : Form("InsertBMPForm"), logoPath_(beforeNul(logoPath)) {
  setCaption(std::string(kCaptionStart) + "0   Y: 0");
  setBorderStyle(forms::vbSizable);
  setBackColor(forms::RGB(0x40, 0x40, 0x40));
  setClientSize(9600, 7200);
  Picture1.Move(0, 0, 1380, 1200);
  Picture1.setBorderStyle(0);
  Picture1.setMousePointer(forms::vbSizeAll);
  Picture1.MouseDown = [this](int Button, int Shift, float X, float Y) {
    Picture1_MouseDown(Button, Shift, X, Y);
  };
  Picture1.MouseMove = [this](int Button, int Shift, float X, float Y) {
    Picture1_MouseMove(Button, Shift, X, Y);
  };
  Picture1.MouseUp = [this](int Button, int Shift, float X, float Y) {
    Picture1_MouseUp(Button, Shift, X, Y);
  };
}

void InsertBMPForm::Form_Load() {
  dragging = false;
  percX = 0;
  percY = 0;
  setWindowState(forms::vbMaximized);
  preview_shown_ = makePreview();
  if (!preview_shown_) {
    // Nothing to place: the picker closes as soon as it is up (also inside a modal show).
    QTimer::singleShot(0, window(), [this] {
      if (Loaded()) {
        Unload();
      }
    });
  }
}

bool InsertBMPForm::makePreview() {
  media::MediaDetector detector;
  if (media::failed(detector.setFilename(logoPath_))) {
    return false;
  }
  long streams = 0;
  if (media::failed(detector.outputStreams(&streams))) {
    return false;
  }
  for (long i = 0; i < streams; ++i) {
    media::Guid major{};
    if (media::failed(detector.setCurrentStream(i)) ||
        media::failed(detector.getStreamType(&major)) ||
        !sameTextIgnoringCase(major.toString(), kVideoMajorType)) {
      continue;
    }
    const int w = static_cast<int>(roundHalfEven(Picture1.Width() / 15));
    const int h = static_cast<int>(roundHalfEven(Picture1.Height() / 15));
    // The detector's scaler may write a little past rows whose length is not a multiple of
    // 32 bytes, so the frame is taken at a width of whole 32-pixel blocks and brought to the
    // box's size here.
    const int fetchWidth = (w + 31) / 32 * 32;
    std::vector<uint8_t> bitmap;
    const std::string file = get_temp_path() + kLogoPreviewFile;
    if (media::failed(detector.getBitmapBits(0, fetchWidth, h, &bitmap)) ||
        !writeBitmapFile(file, bitmap)) {
      return false;
    }
    const QImage fetched = forms::LoadPicture(file);
    if (fetched.isNull() || !fetched.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB888)
                                 .save(QString::fromStdString(file), "BMP")) {
      return false;
    }
    const QImage picture = forms::LoadPicture(file);
    if (picture.isNull()) {
      return false;
    }
    Picture1.setPicture(picture);
    Picture1.Refresh();
    return true;
  }
  return false;
}

void InsertBMPForm::Form_Resize() {
  if (WindowState() == forms::vbNormal) {
    setWindowState(forms::vbMaximized);
  }
}

void InsertBMPForm::Picture1_MouseDown(int, int, float X, float Y) {
  dragging = true;
  grab_x = std::lround(X);
  grab_y = std::lround(Y);
}

void InsertBMPForm::Picture1_MouseMove(int, int, float X, float Y) {
  if (!dragging) {
    return;
  }
  Picture1.Move(Picture1.Left() + X - static_cast<float>(grab_x),
                Picture1.Top() + Y - static_cast<float>(grab_y));
  percX = logoPositionValue(Picture1.Left(), Width() - Picture1.Width());
  percY = logoPositionValue(Picture1.Top(), Height() - Picture1.Height());
  setCaption(std::string(kCaptionStart) + std::to_string(percX) + "   Y: " + std::to_string(percY));
}

void InsertBMPForm::Picture1_MouseUp(int, int, float X, float Y) {
  dragging = false;
  const float left = Picture1.Left() + X - static_cast<float>(grab_x);
  const float top = Picture1.Top() + Y - static_cast<float>(grab_y);
  if (left < 0) {
    Picture1.setLeft(0);
  }
  if (top < 0) {
    Picture1.setTop(0);
  }
  const float maxLeft = Width() - Picture1.Width();
  const float maxTop = Height() - Picture1.Height();
  if (left > maxLeft) {
    Picture1.setLeft(maxLeft);
  }
  if (top > maxTop) {
    Picture1.setTop(maxTop);
  }
  // Over the maximised, top-most picker that asks.
  if (forms::MsgBox("Accept current position?", forms::vbYesNo + forms::vbInformation, "Korvane",
                    this) == forms::vbYes) {
    Hide();
  }
}

std::pair<int, int> pickLogoPosition(Form3& wizard) {
  InsertBMPForm picker(wizard.variables().TrueInsertBitmapPath);
  picker.setTopMost(true);
  picker.Show(forms::vbModal, &wizard);
  const std::pair<int, int> position{picker.percX, picker.percY};
  if (picker.Loaded()) {
    picker.Unload();
  }
  return position;
}

}  // namespace kvn::player
