// Draws the player's skins: every bitmap the control window takes from a skin folder and its
// kvn_colors.cfg. Run at build time as `kvn_make_skins <Skins folder>`; it writes the default
// skin into the Skins folder itself and the named skins into sub-folders of it.
#include <stdlib.h>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <string>

#include "player/records/record_file.h"

namespace {

// The control window's design geometry is in twips; skins are drawn for 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) {
  return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

struct Palette {
  QColor backTop, backBottom;      // window face gradient
  QColor bevelLight, bevelDark;    // frame highlights
  QColor recess;                   // sunken panels behind labels and fields
  QColor buttonTop, buttonBottom;  // transport faces
  QColor symbol;                   // symbols on idle faces
  QColor accent;                   // hover glow and active symbols
  QColor trackLine, volumeLine;    // records 1, 2
  QColor title, time, fields, commandFace, commandText, list, listText;
};

// Windows colour value: red in the low byte, then green, then blue.
long colorValue(const QColor& c) {
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void bevel(QPainter& p, const QRectF& r, const QColor& light, const QColor& dark) {
  p.setPen(QPen(dark, 1));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(QPen(light, 1));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

void sunken(QPainter& p, const Palette& pal, QRect r) {
  p.fillRect(r, pal.recess);
  bevel(p, QRectF(r).adjusted(0, 0, -1, -1), pal.bevelLight, pal.bevelDark.darker(140));
}

QImage background(const Palette& pal) {
  // The face of the collapsed window is 5130 x 855 twips; the picture also covers the
  // expanded playlist area (up to 5130 twips high).
  QImage img(px(5130), px(5130), QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  QLinearGradient face(0, 0, 0, px(855));
  face.setColorAt(0, pal.backTop);
  face.setColorAt(1, pal.backBottom);
  p.fillRect(0, 0, img.width(), px(855), face);
  p.fillRect(0, px(855), img.width(), img.height() - px(855), pal.backBottom.darker(115));
  // Outer bevel of the control strip.
  bevel(p, QRectF(0, 0, img.width() - 1, px(855) - 1), pal.bevelDark, pal.bevelLight);
  // Sunken places: title, position track, time, volume track, mark fields.
  sunken(p, pal, QRect(px(105), px(45), px(2655), px(225)));
  sunken(p, pal, QRect(px(105), px(285), px(2655), px(150)));
  sunken(p, pal, QRect(px(2070), px(525), px(675), px(225)));
  sunken(p, pal, QRect(px(2910), px(105), px(105), px(630)));
  sunken(p, pal, QRect(px(3195), px(120), px(1890), px(255)));
  // The transport tray under the four buttons.
  QRect tray(px(90), px(495), px(1935), px(285));
  p.fillRect(tray, pal.backBottom.darker(125));
  bevel(p, QRectF(tray).adjusted(0, 0, -1, -1), pal.bevelLight, pal.bevelDark);
  // A thin accent rule under the title strip and a groove above the playlist area.
  p.setPen(QPen(pal.accent.darker(160), 1));
  p.drawLine(px(105), px(465), px(2760), px(465));
  p.setPen(QPen(pal.bevelDark, 1));
  p.drawLine(0, px(855) - 1, img.width(), px(855) - 1);
  // Small grip dots at the far right of the strip.
  p.setPen(Qt::NoPen);
  p.setBrush(pal.bevelLight);
  for (int i = 0; i < 3; ++i) {
    p.drawRect(px(5070), px(300) + i * 4, 1, 1);
  }
  return img;
}

enum class Symbol { Play, Stop, Pause, Open };

QImage transportButton(const Palette& pal, int twipsWidth, Symbol symbol, bool active) {
  QImage img(px(twipsWidth), px(225), QImage::Format_RGB32);
  img.fill(pal.backBottom.darker(125));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF face = QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient g(0, 0, 0, img.height());
  g.setColorAt(0, active ? pal.buttonTop.lighter(135) : pal.buttonTop);
  g.setColorAt(1, active ? pal.buttonBottom.lighter(130) : pal.buttonBottom);
  p.setPen(QPen(active ? pal.accent : pal.bevelDark.darker(130), 1));
  p.setBrush(g);
  p.drawRoundedRect(face, 3, 3);
  p.setPen(QPen(QColor(255, 255, 255, active ? 90 : 45), 1));
  p.drawLine(QPointF(3, 1.5), QPointF(img.width() - 3, 1.5));
  const QColor ink = active ? pal.accent.lighter(130) : pal.symbol;
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  const double cx = img.width() / 2.0;
  const double cy = img.height() / 2.0;
  switch (symbol) {
    case Symbol::Play: {
      QPainterPath path;
      path.moveTo(cx - 3, cy - 4.5);
      path.lineTo(cx + 4.5, cy);
      path.lineTo(cx - 3, cy + 4.5);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    case Symbol::Stop:
      p.drawRect(QRectF(cx - 3.5, cy - 3.5, 7, 7));
      break;
    case Symbol::Pause:
      p.drawRect(QRectF(cx - 4, cy - 4, 3, 8));
      p.drawRect(QRectF(cx + 1, cy - 4, 3, 8));
      break;
    case Symbol::Open: {
      QPainterPath path;
      path.moveTo(cx - 5, cy + 1);
      path.lineTo(cx, cy - 4.5);
      path.lineTo(cx + 5, cy + 1);
      path.closeSubpath();
      p.drawPath(path);
      p.drawRect(QRectF(cx - 5, cy + 2.5, 10, 2));
      break;
    }
  }
  return img;
}

QImage thumb(const Palette& pal, int twipsWidth, int twipsHeight, bool vertical) {
  QImage img(px(twipsWidth), px(twipsHeight), QImage::Format_RGB32);
  img.fill(pal.recess);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient g(0, 0, vertical ? img.width() : 0, vertical ? 0 : img.height());
  g.setColorAt(0, pal.accent.lighter(150));
  g.setColorAt(1, pal.accent.darker(140));
  p.setPen(QPen(pal.accent.darker(220), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  p.setPen(QPen(QColor(255, 255, 255, 110), 1));
  if (vertical) {
    for (int y = img.height() / 2 - 2; y <= img.height() / 2 + 2; y += 2) {
      p.drawLine(QPointF(3, y + 0.5), QPointF(img.width() - 3, y + 0.5));
    }
  } else {
    for (int x = img.width() / 2 - 2; x <= img.width() / 2 + 2; x += 2) {
      p.drawLine(QPointF(x + 0.5, 3), QPointF(x + 0.5, img.height() - 3));
    }
  }
  return img;
}

QImage panelButton(const Palette& pal, int twipsWidth, const QString& text) {
  QImage img(px(twipsWidth), px(195), QImage::Format_RGB32);
  img.fill(pal.backBottom);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient g(0, 0, 0, img.height());
  g.setColorAt(0, pal.buttonTop);
  g.setColorAt(1, pal.buttonBottom);
  p.setPen(QPen(pal.bevelDark.darker(130), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
  QFont font("DejaVu Sans");
  font.setPixelSize(8);
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
  p.setFont(font);
  p.setPen(pal.symbol);
  p.drawText(img.rect(), Qt::AlignCenter, text);
  return img;
}

enum class Glyph { HideRemote, HideAll, Exit };

QImage smallButton(const Palette& pal, Glyph glyph) {
  QImage img(px(130), px(135), QImage::Format_RGB32);
  img.fill(pal.backTop);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor face = glyph == Glyph::Exit ? pal.accent.darker(170) : pal.buttonBottom;
  p.setPen(QPen(pal.bevelDark.darker(140), 1));
  p.setBrush(face);
  p.drawRoundedRect(QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
  p.setPen(QPen(pal.symbol.lighter(115), 1.2));
  const double w = img.width();
  const double h = img.height();
  switch (glyph) {
    case Glyph::HideRemote:
      p.drawLine(QPointF(2.5, h - 3), QPointF(w - 2.5, h - 3));
      break;
    case Glyph::HideAll:
      p.drawLine(QPointF(2.5, h - 3), QPointF(w - 2.5, h - 3));
      p.drawLine(QPointF(2.5, 3), QPointF(w - 2.5, 3));
      break;
    case Glyph::Exit:
      p.drawLine(QPointF(2.5, 2.5), QPointF(w - 2.5, h - 2.5));
      p.drawLine(QPointF(w - 2.5, 2.5), QPointF(2.5, h - 2.5));
      break;
  }
  return img;
}

QImage resizeGrip(const Palette& pal) {
  QImage img(px(5205), px(240), QImage::Format_RGB32);
  QLinearGradient g(0, 0, 0, img.height());
  g.setColorAt(0, pal.backTop);
  g.setColorAt(1, pal.backBottom);
  QPainter p(&img);
  p.fillRect(img.rect(), g);
  p.setPen(pal.bevelDark);
  p.drawLine(0, 0, img.width(), 0);
  p.setPen(Qt::NoPen);
  p.setBrush(pal.bevelLight);
  const int cx = img.width() / 2;
  const int cy = img.height() / 2;
  for (int i = -4; i <= 4; ++i) {
    p.drawRect(cx + i * 4, cy - 2, 2, 1);
    p.drawRect(cx + i * 4, cy + 1, 2, 1);
  }
  return img;
}

bool save(const QImage& image, const QDir& folder, const char* name) {
  const QString file = folder.filePath(name);
  if (!image.convertToFormat(QImage::Format_RGB888).save(file, "BMP")) {
    std::fprintf(stderr, "kvn_make_skins: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

bool writeSkin(const Palette& pal, const QDir& folder) {
  if (!folder.mkpath(".")) {
    return false;
  }
  bool ok = save(background(pal), folder, "backgrnd.bmp");
  const Symbol symbols[] = {Symbol::Play, Symbol::Stop, Symbol::Pause, Symbol::Open};
  for (int i = 0; i < 4; ++i) {
    const int width = i == 3 ? 430 : 380;
    const std::string idle = "button" + std::to_string(i + 1) + ".bmp";
    const std::string active = "xbutton" + std::to_string(i + 1) + ".bmp";
    ok = save(transportButton(pal, width, symbols[i], false), folder, idle.c_str()) && ok;
    ok = save(transportButton(pal, width, symbols[i], true), folder, active.c_str()) && ok;
  }
  ok = save(thumb(pal, 255, 200, false), folder, "position.bmp") && ok;
  ok = save(thumb(pal, 180, 200, true), folder, "volume.bmp") && ok;
  ok = save(panelButton(pal, 660, "OPTIONS"), folder, "options.bmp") && ok;
  ok = save(panelButton(pal, 465, "HELP"), folder, "help.bmp") && ok;
  ok = save(panelButton(pal, 690, "PLAYLIST"), folder, "playlist.bmp") && ok;
  ok = save(smallButton(pal, Glyph::HideRemote), folder, "hideremote.bmp") && ok;
  ok = save(smallButton(pal, Glyph::HideAll), folder, "hideall.bmp") && ok;
  ok = save(smallButton(pal, Glyph::Exit), folder, "exit.bmp") && ok;
  ok = save(resizeGrip(pal), folder, "resize.bmp") && ok;

  const std::string colors = folder.filePath("kvn_colors.cfg").toStdString();
  std::remove(colors.c_str());
  kvn::player::RecordFile records(colors, kvn::player::RecordFile::kColorsLength);
  const QColor values[12] = {pal.trackLine,   pal.volumeLine,  pal.title, pal.recess,
                             pal.commandFace, pal.commandText, pal.time,  pal.recess,
                             pal.fields,      pal.recess,      pal.list,  pal.listText};
  for (int n = 0; n < 12; ++n) {
    ok = records.write(n + 1, std::to_string(colorValue(values[n]))) && ok;
  }
  return ok;
}

Palette blue() {
  Palette p;
  p.backTop = QColor(0x2a, 0x31, 0x40);
  p.backBottom = QColor(0x15, 0x19, 0x22);
  p.bevelLight = QColor(0x4a, 0x55, 0x6b);
  p.bevelDark = QColor(0x0a, 0x0c, 0x11);
  p.recess = QColor(0x0c, 0x0f, 0x15);
  p.buttonTop = QColor(0x45, 0x50, 0x66);
  p.buttonBottom = QColor(0x25, 0x2c, 0x3a);
  p.symbol = QColor(0xd6, 0xdf, 0xee);
  p.accent = QColor(0x3e, 0xa6, 0xff);
  p.trackLine = QColor(0x5a, 0x6a, 0x82);
  p.volumeLine = QColor(0x5a, 0x6a, 0x82);
  p.title = QColor(0xe8, 0xef, 0xfb);
  p.time = QColor(0x7f, 0xd0, 0xff);
  p.fields = QColor(0xe8, 0xef, 0xfb);
  p.commandFace = QColor(0x34, 0x3e, 0x51);
  p.commandText = QColor(0xdc, 0xe6, 0xf5);
  p.list = QColor(0x10, 0x14, 0x1b);
  p.listText = QColor(0xc9, 0xd4, 0xe5);
  return p;
}

Palette ember() {
  Palette p;
  p.backTop = QColor(0x3a, 0x2a, 0x26);
  p.backBottom = QColor(0x1c, 0x14, 0x12);
  p.bevelLight = QColor(0x6b, 0x50, 0x46);
  p.bevelDark = QColor(0x0e, 0x09, 0x08);
  p.recess = QColor(0x12, 0x0c, 0x0b);
  p.buttonTop = QColor(0x66, 0x48, 0x3c);
  p.buttonBottom = QColor(0x36, 0x25, 0x20);
  p.symbol = QColor(0xf2, 0xe2, 0xd6);
  p.accent = QColor(0xff, 0x8a, 0x3d);
  p.trackLine = QColor(0x86, 0x62, 0x52);
  p.volumeLine = QColor(0x86, 0x62, 0x52);
  p.title = QColor(0xfb, 0xee, 0xe4);
  p.time = QColor(0xff, 0xb3, 0x6b);
  p.fields = QColor(0xfb, 0xee, 0xe4);
  p.commandFace = QColor(0x52, 0x3a, 0x31);
  p.commandText = QColor(0xf5, 0xe6, 0xdc);
  p.list = QColor(0x1a, 0x12, 0x10);
  p.listText = QColor(0xe9, 0xd8, 0xcc);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvn_make_skins <Skins folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // drawing needs fonts, not a display
  QGuiApplication app(argc, argv);
  const QDir skins(QString::fromLocal8Bit(argv[1]));
  bool ok = writeSkin(blue(), skins);  // the default skin: Skins itself
  ok = writeSkin(blue(), QDir(skins.filePath("Blue"))) && ok;
  ok = writeSkin(ember(), QDir(skins.filePath("Ember"))) && ok;
  return ok ? 0 : 1;
}
