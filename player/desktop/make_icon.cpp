// kvn_make_icon: draws the player's icon into an icon theme folder, as
// <folder>/<n>x<n>/apps/korvane.png for each size the desktop commonly asks for.
#include <stdlib.h>

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "player/shell/player_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvn_make_icon <icon theme folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // drawing needs no display
  QGuiApplication app(argc, argv);
  const QDir theme(QString::fromLocal8Bit(argv[1]));
  bool ok = true;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QString folder = QString("%1x%1/apps").arg(size);
    ok = theme.mkpath(folder) &&
         kvn::player::playerIconPicture(size).save(theme.filePath(folder + "/korvane.png")) && ok;
  }
  return ok ? 0 : 1;
}
