// Static class: text (left, centred, right; wrapped unless SS_LEFTNOWORDWRAP; '&' marks taken
// out unless SS_NOPREFIX), icons (32 x 32), bitmaps (fitted into the control's rectangle, keeping
// their proportions) and etched lines and frames. "#<number>" as the caption of an icon or bitmap
// static names a resource of the dialog's program.
#include <QFrame>
#include <QLabel>

#include "platform/win32ui/controls.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/resources.h"

namespace kvn::win32ui::detail {
namespace {

class StaticControl : public Control {
 public:
  StaticControl(WindowRecord* record, QWidget* parent)
      : record_(record), kind_(record->style & SS_TYPEMASK) {
    if (kind_ == SS_ETCHEDHORZ || kind_ == SS_ETCHEDVERT || kind_ == SS_ETCHEDFRAME) {
      frame_ = new QFrame(parent);
      frame_->setFrameShape(kind_ == SS_ETCHEDHORZ   ? QFrame::HLine
                            : kind_ == SS_ETCHEDVERT ? QFrame::VLine
                                                     : QFrame::Box);
      frame_->setFrameShadow(QFrame::Sunken);
      frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
      return;
    }
    label_ = new QLabel(parent);
    label_->setTextFormat(Qt::PlainText);
    label_->setFocusPolicy(Qt::NoFocus);
    Qt::Alignment align = Qt::AlignTop;
    switch (kind_) {
      case SS_CENTER:
        align |= Qt::AlignHCenter;
        break;
      case SS_RIGHT:
        align |= Qt::AlignRight;
        break;
      case SS_ICON:
      case SS_BITMAP:
        align = Qt::AlignCenter;
        break;
      default:
        align |= Qt::AlignLeft;
    }
    if (record->style & SS_CENTERIMAGE) {
      align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    }
    label_->setAlignment(align);
    label_->setWordWrap(kind_ == SS_LEFT || kind_ == SS_CENTER || kind_ == SS_RIGHT);
    if (record->style & SS_SUNKEN) {
      label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
  }

  QWidget* widget() override {
    return frame_ != nullptr ? static_cast<QWidget*>(frame_) : static_cast<QWidget*>(label_);
  }

  std::string text() const override { return text_; }

  void setText(const std::string& text) override {
    text_ = text;
    if (label_ == nullptr) {
      return;
    }
    if (kind_ == SS_ICON || kind_ == SS_BITMAP) {
      if (text.size() > 1 && text[0] == '#') {
        ResourceName name = MAKEINTRESOURCE(std::atoi(text.c_str() + 1));
        if (kind_ == SS_ICON) {
          showIcon(LoadIcon(record_->instance, name));
        } else {
          showBitmap(LoadBitmap(record_->instance, name));
        }
      }
      return;
    }
    label_->setText((record_->style & SS_NOPREFIX) ? QString::fromStdString(text)
                                                   : withoutMnemonics(text));
  }

  std::optional<LRESULT> handle(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (label_ == nullptr) {
      return std::nullopt;
    }
    switch (msg) {
      case STM_SETICON:
        return reinterpret_cast<LRESULT>(showIcon(reinterpret_cast<HICON>(wParam)));
      case STM_GETICON:
        return reinterpret_cast<LRESULT>(icon_);
      case STM_SETIMAGE:
        if (wParam == IMAGE_ICON) {
          return reinterpret_cast<LRESULT>(showIcon(reinterpret_cast<HICON>(lParam)));
        }
        return reinterpret_cast<LRESULT>(showBitmap(reinterpret_cast<HBITMAP>(lParam)));
      case STM_GETIMAGE:
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(icon_)
                                    : reinterpret_cast<LRESULT>(bitmap_);
      default:
        return std::nullopt;
    }
  }

 private:
  HICON showIcon(HICON icon) {
    HICON previous = icon_;
    icon_ = icon;
    QImage image = ImageOfIcon(icon);
    if (!image.isNull()) {
      label_->resize(std::max(label_->width(), 32), std::max(label_->height(), 32));
      label_->setPixmap(
          QPixmap::fromImage(image.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
      label_->clear();
    }
    return previous;
  }

  HBITMAP showBitmap(HBITMAP bitmap) {
    HBITMAP previous = bitmap_;
    bitmap_ = bitmap;
    QImage image = ImageOfBitmap(bitmap);
    if (!image.isNull()) {
      QSize room = label_->size();
      if (image.width() > room.width() || image.height() > room.height() ||
          !(record_->style & SS_CENTERIMAGE)) {
        image = image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      }
      label_->setPixmap(QPixmap::fromImage(image));
    } else {
      label_->clear();
    }
    return previous;
  }

  WindowRecord* record_;
  DWORD kind_;
  QLabel* label_ = nullptr;
  QFrame* frame_ = nullptr;
  std::string text_;
  HICON icon_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

}  // namespace

std::unique_ptr<Control> makeStatic(WindowRecord* record, QWidget* parent) {
  return std::make_unique<StaticControl>(record, parent);
}

}  // namespace kvn::win32ui::detail
