// Edit class: single-line boxes (QLineEdit) and multi-line boxes (QPlainTextEdit, CR LF line
// ends in and out). Every change of the text, typed or set, sends EN_CHANGE. Read-only boxes
// show the dialog's face colour like disabled ones, but keep their text selectable.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "platform/win32ui/controls.h"
#include "platform/win32ui/message_numbers.h"

namespace kvn::win32ui::detail {
namespace {

constexpr int kMostCharacters = 32767;

QString fromCrLf(const std::string& text) {
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string toCrLf(const QString& text) {
  QString copy = text;
  return copy.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

void showReadOnly(QWidget* widget, bool readOnly) {
  QPalette palette =
      widget->parentWidget() != nullptr ? widget->parentWidget()->palette() : widget->palette();
  if (readOnly) {
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  }
  widget->setPalette(palette);
}

class EditControl : public Control {
 public:
  EditControl(WindowRecord* record, QWidget* parent) : window_(record->handle) {
    DWORD style = record->style;
    if (style & ES_MULTILINE) {
      multi_ = new QPlainTextEdit(parent);
      multi_->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL))
                                  ? QPlainTextEdit::NoWrap
                                  : QPlainTextEdit::WidgetWidth);
      multi_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
      multi_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
      multi_->setTabChangesFocus(true);
      QObject::connect(multi_, &QPlainTextEdit::textChanged, &context_, [this] { changed(); });
    } else {
      line_ = new QLineEdit(parent);
      line_->setMaxLength(kMostCharacters);
      if (style & ES_PASSWORD) {
        line_->setEchoMode(QLineEdit::Password);
      }
      if (style & ES_NUMBER) {
        line_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line_));
      }
      Qt::Alignment align = Qt::AlignVCenter;
      align |= (style & ES_CENTER)  ? Qt::AlignHCenter
               : (style & ES_RIGHT) ? Qt::AlignRight
                                    : Qt::AlignLeft;
      line_->setAlignment(align);
      QObject::connect(line_, &QLineEdit::textChanged, &context_, [this] { changed(); });
    }
    setReadOnly((style & ES_READONLY) != 0);
  }

  QWidget* widget() override {
    return multi_ != nullptr ? static_cast<QWidget*>(multi_) : static_cast<QWidget*>(line_);
  }

  std::string text() const override {
    return multi_ != nullptr ? toCrLf(multi_->toPlainText()) : line_->text().toStdString();
  }

  void setText(const std::string& text) override {
    if (multi_ != nullptr) {
      multi_->setPlainText(fromCrLf(text));
    } else {
      line_->setText(QString::fromStdString(text));
    }
  }

  std::optional<LRESULT> handle(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
      case EM_LIMITTEXT: {
        int limit =
            wParam == 0 || wParam > kMostCharacters ? kMostCharacters : static_cast<int>(wParam);
        limit_ = limit;
        if (line_ != nullptr) {
          line_->setMaxLength(limit);
        }
        return 0;
      }
      case EM_GETLIMITTEXT:
        return limit_;
      case EM_SETREADONLY:
        setReadOnly(wParam != 0);
        return TRUE;
      case EM_SETSEL: {
        int start = static_cast<int>(static_cast<intptr_t>(wParam));
        int end = static_cast<int>(lParam);
        setSelection(start, end);
        return 0;
      }
      case EM_GETSEL: {
        auto [start, end] = selection();
        if (wParam != 0) {
          *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        }
        if (lParam != 0) {
          *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        }
        return static_cast<LRESULT>(
            MAKELONG(static_cast<unsigned>(start), static_cast<unsigned>(end)));
      }
      case EM_GETLINECOUNT:
        return multi_ != nullptr ? multi_->document()->blockCount() : 1;
      default:
        return std::nullopt;
    }
  }

 private:
  // Connections to the widget end with the control (the widget may outlive it a moment).
  QObject context_;
  void changed() { notifyParentCommand(window_, EN_CHANGE); }

  void setReadOnly(bool readOnly) {
    if (multi_ != nullptr) {
      multi_->setReadOnly(readOnly);
    } else {
      line_->setReadOnly(readOnly);
    }
    showReadOnly(widget(), readOnly);
  }

  void setSelection(int start, int end) {
    int length = static_cast<int>(QString::fromStdString(text()).size());
    if (start == -1) {
      start = end = 0;  // no selection
    }
    if (end == -1 || end > length) {
      end = length;
    }
    start = std::clamp(start, 0, length);
    if (line_ != nullptr) {
      line_->setSelection(std::min(start, end), std::abs(end - start));
    } else {
      QTextCursor cursor = multi_->textCursor();
      cursor.setPosition(start);
      cursor.setPosition(end, QTextCursor::KeepAnchor);
      multi_->setTextCursor(cursor);
    }
  }

  std::pair<int, int> selection() const {
    if (line_ != nullptr) {
      if (!line_->hasSelectedText()) {
        return {line_->cursorPosition(), line_->cursorPosition()};
      }
      int start = line_->selectionStart();
      return {start, start + static_cast<int>(line_->selectedText().size())};
    }
    QTextCursor cursor = multi_->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
  }

  HWND window_;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  int limit_ = kMostCharacters;
};

}  // namespace

std::unique_ptr<Control> makeEdit(WindowRecord* record, QWidget* parent) {
  return std::make_unique<EditControl>(record, parent);
}

}  // namespace kvn::win32ui::detail
