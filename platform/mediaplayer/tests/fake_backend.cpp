#include "platform/mediaplayer/tests/fake_backend.h"

#include <QPainter>
#include <algorithm>

namespace kvn::mediaplayer {

void FakeBackend::addMedium(const std::string& path, const MediumInfo& info) {
  media_[path] = info;
  failures_.erase(path);
}

void FakeBackend::failOpen(const std::string& path, const std::string& error) {
  failures_[path] = error;
  media_.erase(path);
}

void FakeBackend::advance(double seconds) {
  if (!isPlaying() || ended_ || seconds <= 0) {
    return;
  }
  position_ += seconds * speed_;
  if (listener_) {
    listener_->frameReady();
  }
  if (position_ >= info_.duration) {
    position_ = info_.duration;
    ended_ = true;
    paused_ = true;
    if (listener_) {
      listener_->endOfMedium();
    }
  }
}

bool FakeBackend::open(const std::string& path, bool paused, std::string* error) {
  close();
  ++openCount_;
  std::string failure = "file not found";
  if (auto f = failures_.find(path); f != failures_.end()) {
    failure = f->second;
  } else if (auto m = media_.find(path); m != media_.end()) {
    open_ = true;
    paused_ = paused;
    path_ = path;
    info_ = m->second;
    if (listener_ && info_.hasVideo()) {
      listener_->frameReady();
    }
    return true;
  }
  if (error) {
    *error = failure;
  }
  return false;
}

void FakeBackend::close() {
  open_ = false;
  paused_ = true;
  ended_ = false;
  path_.clear();
  info_ = {};
  position_ = 0;
}

void FakeBackend::play() {
  if (open_) {
    paused_ = false;
  }
}

void FakeBackend::pause() {
  paused_ = true;
}

void FakeBackend::seek(double seconds) {
  if (!open_) {
    return;
  }
  position_ = std::clamp(seconds, 0.0, info_.duration);
  ended_ = false;
  if (listener_) {
    listener_->frameReady();
    listener_->seekFinished();
  }
}

void FakeBackend::setVolume(int hundredthsOfDecibel, bool muted) {
  volume_ = hundredthsOfDecibel;
  muted_ = muted;
}

bool FakeBackend::renderFrame(QImage& target) {
  if (!open_ || !info_.hasVideo() || target.isNull()) {
    return false;
  }
  // The picture's aspect ratio kept, black around it, as the real engine draws.
  target.fill(Qt::black);
  const QSize picture = QSize(info_.width, info_.height).scaled(target.size(), Qt::KeepAspectRatio);
  QPainter painter(&target);
  painter.fillRect(QRect(QPoint((target.width() - picture.width()) / 2,
                                (target.height() - picture.height()) / 2),
                         picture),
                   QColor(128, 128, 128));
  return true;
}

}  // namespace kvn::mediaplayer
