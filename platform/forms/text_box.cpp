#include "platform/forms/text_box.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/forms/detail/widgets.h"

namespace kvn::forms {
namespace {

// A one-line box with a thin border of its own: the style's frame and margins would leave no
// room for the text in the small boxes of the skinned windows (13 pixels high).
class LineEditView : public detail::Hooked<QLineEdit> {
 public:
  using Hooked<QLineEdit>::Hooked;

  bool bordered = true;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    if (bordered) {
      QPainter painter(this);
      painter.setPen(QColor(128, 128, 128));
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }
};

}  // namespace

TextBox::TextBox(Host host, std::string name, int index, Lines lines, int scrollBars)
    : Control(host, std::move(name), index) {
  if (lines == SeveralLines) {
    multi_ = new detail::Hooked<QPlainTextEdit>(this, host.surface());
    multi_->setVerticalScrollBarPolicy((scrollBars & vbVertical) ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
    multi_->setHorizontalScrollBarPolicy((scrollBars & vbHorizontal) ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
    multi_->setLineWrapMode((scrollBars & vbHorizontal) ? QPlainTextEdit::NoWrap
                                                        : QPlainTextEdit::WidgetWidth);
    QObject::connect(multi_, &QPlainTextEdit::textChanged, multi_, [this] { changed(); });
    attach(multi_);
  } else {
    line_ = new LineEditView(this, host.surface());
    line_->setFrame(false);
    line_->setTextMargins(-1, 0, -1, 0);  // the line edit keeps 2 pixels a side of its own
    QObject::connect(line_, &QLineEdit::textChanged, line_, [this] { changed(); });
    attach(line_);
  }
  applyColours();
}

void TextBox::changed() {
  if (Change) {
    Change();
  }
}

std::string TextBox::Text() const {
  if (multi_) {
    // Lines end with CR LF, as the forms' code writes them.
    return multi_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
  }
  return line_->text().toStdString();
}

void TextBox::setText(const std::string& text) {
  QString value = QString::fromStdString(text);
  if (multi_) {
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (value != multi_->toPlainText()) {
      multi_->setPlainText(value);
    }
  } else {
    line_->setText(value);
    if (!line_->hasFocus()) {
      line_->setCursorPosition(0);  // show the start of the text, not its end
    }
  }
}

void TextBox::setMaxLength(int length) {
  maxLength_ = length < 0 ? 0 : length;
  if (line_) {
    line_->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
  }
}

bool TextBox::Locked() const {
  return multi_ ? multi_->isReadOnly() : line_->isReadOnly();
}
void TextBox::setLocked(bool locked) {
  if (multi_) {
    multi_->setReadOnly(locked);
  } else {
    line_->setReadOnly(locked);
  }
}

int TextBox::SelStart() const {
  if (multi_) {
    return multi_->textCursor().selectionStart();
  }
  return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

void TextBox::setSelStart(int start) {
  if (multi_) {
    QTextCursor cursor = multi_->textCursor();
    cursor.setPosition(start);
    multi_->setTextCursor(cursor);
  } else {
    line_->setCursorPosition(start);
  }
}

int TextBox::SelLength() const {
  if (multi_) {
    const QTextCursor cursor = multi_->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
  }
  return static_cast<int>(line_->selectedText().size());
}

void TextBox::setSelLength(int length) {
  const int start = SelStart();
  if (multi_) {
    QTextCursor cursor = multi_->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    multi_->setTextCursor(cursor);
  } else {
    line_->setSelection(start, length);
  }
}

void TextBox::applyColours() {
  QWidget* view = multi_ ? static_cast<QWidget*>(multi_) : line_;
  QPalette palette = view->palette();
  palette.setColor(QPalette::Text, toQColor(fore_));
  palette.setColor(QPalette::Base, toQColor(back_));
  view->setPalette(palette);
}

void TextBox::setForeColor(Colour colour) {
  fore_ = colour;
  applyColours();
}
void TextBox::setBackColor(Colour colour) {
  back_ = colour;
  applyColours();
}

void TextBox::setAlignment(int alignment) {
  alignment_ = alignment;
  if (line_) {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == 1) {
      horizontal = Qt::AlignRight;
    } else if (alignment == 2) {
      horizontal = Qt::AlignHCenter;
    }
    line_->setAlignment(horizontal | Qt::AlignVCenter);
  }
}

void TextBox::setBorderStyle(int style) {
  borderStyle_ = style;
  if (line_) {
    static_cast<LineEditView*>(line_)->bordered = style == 1;
    line_->update();
  } else {
    multi_->setFrameStyle(style == 1 ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
  }
}

}  // namespace kvn::forms
