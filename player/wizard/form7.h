#pragma once
// Form7: the wizard's status window, a caption-only window ("processing...") without minimise,
// maximise or close box, centred on the screen and top-most from its load. The wizard window
// loads it (shown and hidden again at once) and keeps it loaded; its caption can be set through
// the wizard object, and nothing shows it afterwards.
#include <QWidget>
#include <memory>

#include "platform/windows/window_directory.h"

namespace kvn::player {

class Form7 : public QWidget {
  Q_OBJECT

 public:
  Form7();
  ~Form7() override;

  // Sets the caption and publishes it to the window directory.
  void setCaption(const QString& caption);

 private:
  void Form_Load();

  std::unique_ptr<windows::WindowRegistration> registration_;
};

}  // namespace kvn::player
