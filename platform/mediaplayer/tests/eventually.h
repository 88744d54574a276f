#pragma once
// eventually: runs the event loop until a condition holds or a generous time runs out (only
// against hangs), and says whether it held. QtTest's QTRY_ macros report nothing under
// GoogleTest, so the control's tests wait with this and check the result themselves.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace kvn::mediaplayer {

inline constexpr int kGenerousWait = 20000;

template <typename Condition>
bool eventually(Condition condition, int timeoutMs = kGenerousWait) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QTest::qWait(2);
  }
  return true;
}

}  // namespace kvn::mediaplayer
