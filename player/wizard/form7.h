#pragma once
// Form7: the wizard's status window, a caption-only window ("processing...") without minimise,
// maximise or close box, centred on the screen and top-most from its load. The wizard window
// loads it (shown and hidden again at once) and keeps it loaded; its caption can be set through
// the wizard object, and nothing shows it afterwards.
#include "platform/forms/form.h"

namespace kvn::player {

class Form7 : public forms::Form {
 public:
  Form7();

  void Form_Load() override;
};

}  // namespace kvn::player
