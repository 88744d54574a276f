// The control window's skins: its pictures and colours from the skin folder the options name.
#include "player/shell/form4.h"

namespace kvn::player {

void Form4::goskin() {
  auto folder = skinFolder(setup_.programFolder, skinNameFromOptions(settingsFolder()));
  std::error_code ignored;
  if (!std::filesystem::is_directory(folder, ignored)) {
    // A skin that is gone leaves the window with the default skin's pictures, not none.
    folder = skinFolder(setup_.programFolder, "");
  }
  for (const SkinBitmap& bitmap : kSkinBitmaps) {
    const auto file = folder / bitmap.file;
    if (!std::filesystem::is_regular_file(file, ignored)) {
      continue;
    }
    const QImage picture = forms::LoadPicture(file.string());
    if (picture.isNull()) {
      continue;  // not a picture: the control keeps what it shows
    }
    const std::string control = bitmap.control;
    if (control.empty()) {
      setPicture(picture);
    } else if (auto* box = dynamic_cast<forms::PictureBox*>(findControl(control))) {
      box->setPicture(picture);
    }
  }
  applyColors(readSkinColors(folder));
}

void Form4::applyColors(const SkinColors& colors) {
  const auto apply = [&](int record, auto&& set) {
    if (const auto& value = colors[record - 1]) {
      set(static_cast<forms::Colour>(*value));
    }
  };
  apply(1, [&](forms::Colour c) {
    Line12.setBorderColor(c);
    Line11.setBorderColor(c);
    Line9.setBorderColor(c);
  });
  apply(2, [&](forms::Colour c) {
    Line13.setBorderColor(c);
    Line10.setBorderColor(c);
  });
  apply(3, [&](forms::Colour c) { Label1.setForeColor(c); });
  apply(4, [&](forms::Colour c) { Label1.setBackColor(c); });
  apply(5, [&](forms::Colour c) {
    Command1.setBackColor(c);
    Command2.setBackColor(c);
  });
  // The second colour of the two buttons is their text colour.
  apply(6, [&](forms::Colour c) {
    Command1.setForeColor(c);
    Command2.setForeColor(c);
  });
  apply(7, [&](forms::Colour c) { Label2.setForeColor(c); });
  apply(8, [&](forms::Colour c) { Label2.setBackColor(c); });
  forms::Label* separators[4] = {&Label3, &Label4, &Label5, &Label6};
  apply(9, [&](forms::Colour c) {
    for (int box = 1; box <= 6; ++box) {
      markBox(box).setForeColor(c);
    }
    for (forms::Label* label : separators) {
      label->setForeColor(c);
    }
  });
  apply(10, [&](forms::Colour c) {
    for (int box = 1; box <= 6; ++box) {
      markBox(box).setBackColor(c);
    }
    for (forms::Label* label : separators) {
      label->setBackColor(c);
    }
  });
  apply(11, [&](forms::Colour c) { List1.setBackColor(c); });
  apply(12, [&](forms::Colour c) { List1.setForeColor(c); });
}

}  // namespace kvn::player
