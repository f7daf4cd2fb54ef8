#pragma once
// Timing what a user sees of a window: an action (a click, a key) handled by
// Qt's event loop on the offscreen platform until the window has painted
// itself and the events that follow have been handled; and the median and the
// 90th percentile of many such times.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/qt_internal.h"

namespace bz {

// Counts the paint events of a window and of every widget in it; window()
// gives the window, which may not exist yet when counting starts.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(std::function<const QWidget*()> window) : window_(std::move(window)) {
    qApp->installEventFilter(this);
  }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && object->isWidgetType()) {
      const QWidget* window = window_();
      if (window && static_cast<QWidget*>(object)->window() == window) ++count_;
    }
    return false;
  }

 private:
  std::function<const QWidget*()> window_;
  int count_ = 0;
};

// Microseconds from the start of action until the window has painted and a
// further pass of the event loop paints nothing more; negative when it has
// not painted within five seconds.
inline double MicrosUntilDrawn(std::function<const QWidget*()> window,
                               const std::function<void()>& action) {
  using Clock = std::chrono::steady_clock;
  PaintCounter paints(std::move(window));
  const auto start = Clock::now();
  action();
  int seen = -1;
  while (paints.Count() == 0 || paints.Count() != seen) {
    seen = paints.Count();
    QCoreApplication::processEvents();
    if (Clock::now() - start > std::chrono::seconds(5)) return -1;
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The same for the window of a form.
inline double MicrosUntilDrawn(const Form& form, const std::function<void()>& action) {
  return MicrosUntilDrawn([&form] { return static_cast<const QWidget*>(WindowOf(form)); }, action);
}

// What an event loop does between two clicks: posted events delivered and
// what was scheduled for deletion deleted.
inline void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The value below which the fraction p of the values lie (p = 0.5: the
// median), the nearest rank.
inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

}  // namespace bz
