#pragma once
// RowListBox: a list box of the wizard window that reports its mouse and key events the way
// the window's handlers expect them: MouseDown after the press has moved the selection,
// MouseMove with the buttons held, and KeyDown before the key moves the selection. ListIndex is
// the selected row, -1 when none.
#include <QListWidget>

namespace kvn::player {

class RowListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit RowListBox(QWidget* parent) : QListWidget(parent) {}

  int ListIndex() const;
  void setListIndex(int index);
  int TopIndex() const;
  void setTopIndex(int index);

 signals:
  void MouseDown(int button);
  void MouseMove(int button);
  void KeyDown(int keyCode);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kvn::player
