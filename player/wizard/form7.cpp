#include "player/wizard/form7.h"

namespace kvn::player {

Form7::Form7() : Form("Form7") {
  setCaption("processing...");
  setBorderStyle(forms::vbFixedToolWindow);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(2520, 30);
  setStartUpPosition(forms::vbStartUpScreen);
}

void Form7::Form_Load() {
  setTopMost(true);
}

}  // namespace kvn::player
