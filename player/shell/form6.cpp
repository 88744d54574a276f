#include "player/shell/form6.h"

#include <cmath>
#include <cstdlib>

#include "platform/forms/units.h"

namespace kvn::player {

namespace {
constexpr forms::Colour kFace = forms::RGB(0xF7, 0xF7, 0xF7);
constexpr double kLowest = 25;
constexpr double kHighest = 200;
}  // namespace

std::optional<double> decimalNumber(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    return std::nullopt;
  }
  const size_t last = text.find_last_not_of(" \t");
  const std::string trimmed = text.substr(first, last - first + 1);
  if (trimmed.find_first_not_of("0123456789.+-") != std::string::npos) {
    return std::nullopt;  // no exponents, hexadecimal or words
  }
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

Form6::Form6(mediaplayer::MediaPlayer& mediaPlayer1) : Form("Form6"), MediaPlayer1(mediaPlayer1) {
  setCaption("Set playrate");
  setBorderStyle(forms::vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setBackColor(kFace);
  setClientSize(3210, 540);
  setStartUpPosition(forms::vbStartUpManual);
  Label2.Move(120, 150, 495, 255);
  Label2.setCaption("Rate:");
  Label2.setBackColor(kFace);
  Text1.Move(660, 120, 615, 285);
  Text1.setText("100");
  Label1.Move(1335, 150, 945, 255);
  Label1.setCaption("(25-200%)");
  Label1.setBackColor(kFace);
  Command1.Move(2325, 105, 765, 315);
  Command1.setCaption("Apply");
  Command1.Click = [this] { Command1_Click(); };
}

void Form6::Form_Load() {
  Text1.setText("100");
}

void Form6::Command1_Click() {
  const std::optional<double> entered = decimalNumber(Text1.Text());
  if (!entered || *entered > kHighest || *entered < kLowest) {
    Text1.setText("100");
  }
  const double percent = decimalNumber(Text1.Text()).value_or(100);
  MediaPlayer1.setRate(percent / 100.0);
  Unload();
}

}  // namespace kvn::player
