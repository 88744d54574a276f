#pragma once
// InsertBMPForm: the logo position picker. A maximised window stands for the video frame; the
// picture box Picture1 shows the logo's first video frame, scaled to the box's design size (the
// media detector writes it to "kwfpins.bmp" in the temporary folder), and the user drags it to
// the logo's place. percX and percY give that place as a logo position: thousandths of the free
// width and height (the window's outer size less the box's), 0 to 1000. Releasing the box pulls
// it back inside and asks whether to accept the place; Yes hides the picker, which ends the
// wizard window's modal show. A logo without a video stream (or a preview that cannot be made)
// closes the picker at once, leaving the position 0, 0.
#include <filesystem>
#include <string>
#include <utility>

#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

namespace kvn::player {

class Form3;

// The preview file's name in the temporary folder.
inline constexpr const char* kLogoPreviewFile = "kwfpins.bmp";

// One coordinate of a logo position: `place` (twips from the left or top edge) in thousandths
// of `freeSize`, rounded to the nearest whole number with halves to the even neighbour, then
// held to 0..1000. 0 when there is no free room.
int logoPositionValue(float place, float freeSize);

class InsertBMPForm : public forms::Form {
 public:
  // `logoPath`: the wizard window's chosen logo (the text before its first NUL is used).
  explicit InsertBMPForm(std::string logoPath);

  void Form_Load() override;
  void Form_Resize() override;
  void Picture1_MouseDown(int Button, int Shift, float X, float Y);
  void Picture1_MouseMove(int Button, int Shift, float X, float Y);
  void Picture1_MouseUp(int Button, int Shift, float X, float Y);

  // The logo position chosen by the last drag.
  int percX = 0;
  int percY = 0;

  // True when the last opening found a video stream and loaded its preview.
  bool previewShown() const { return preview_shown_; }

  forms::PictureBox Picture1{*this, "Picture1"};

 private:
  bool makePreview();

  std::string logoPath_;
  bool dragging = false;
  long grab_x = 0, grab_y = 0;
  bool preview_shown_ = false;
};

// The round of "Choose logo...": shows the picker for the wizard window's logo, top-most and
// modal, and gives the position it holds when it closes (0, 0 when it closed at once).
std::pair<int, int> pickLogoPosition(Form3& wizard);

}  // namespace kvn::player
