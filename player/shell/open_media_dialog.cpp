#include "player/shell/open_media_dialog.h"

#include <QFileDialog>

namespace kvn::player {

std::optional<std::string> runOpenMediaDialog(QWidget* owner) {
  const QString filters = QStringLiteral(
      "Media Types (*.avi *.mpg *.mpeg *.asf *.wmv *.wma *.mp3 *.wav *.mov *.qt *.aiff *.au "
      "*.snd *.mid *.divx *.vob *.vcd *.bmp *.jpg *.tga *.gif *.mpe *.m1v *.mp2 *.mpv2 *.mp2v "
      "*.mpa *.m3u *.midi *.rmi *.ivf *.aif *.aifc *.wvx *.asx *.wm *.wax"
      ");;All Files (*)");
  const QString file = QFileDialog::getOpenFileName(owner, QStringLiteral("Korvane - Open Media"),
                                                    QString(), filters);
  if (file.isEmpty()) {
    return std::nullopt;
  }
  return file.toStdString();
}

}  // namespace kvn::player
