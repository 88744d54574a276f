#pragma once
// Form6: the play rate dialog. The box takes a percentage from 25 to 200; "Apply" sets the media
// player control's Rate to it divided by 100 and unloads the dialog. An entry out of that range
// or that is no number is replaced by "100" without a message. The box shows "100" at every
// opening, whatever the current rate.
#include <optional>
#include <string>

#include "platform/forms/buttons.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"
#include "platform/mediaplayer/media_player.h"

namespace kvn::player {

// A decimal number as the user types it ("37.5", " 150 "); empty when the text is no number.
std::optional<double> decimalNumber(const std::string& text);

class Form6 : public forms::Form {
 public:
  explicit Form6(mediaplayer::MediaPlayer& mediaPlayer1);

  void Form_Load() override;
  void Command1_Click();  // "Apply"

  forms::Label Label2{*this, "Label2"};
  forms::TextBox Text1{*this, "Text1"};
  forms::Label Label1{*this, "Label1"};
  forms::CommandButton Command1{*this, "Command1"};

 private:
  mediaplayer::MediaPlayer& MediaPlayer1;
};

}  // namespace kvn::player
