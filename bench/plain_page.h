#pragma once
// A plain Qt window that paints the texts and lines of a printed page (what a
// report window printed) with QPainter, at the same places in the same font
// and colours, and nothing else: what showing that page costs Qt itself.

#include <QColor>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/qt_internal.h"

namespace bz::bench {

class PlainPage : public QWidget {
 public:
  explicit PlainPage(std::vector<PrintedItem> items) : items_(std::move(items)) {
    if (!items_.empty()) font_ = ToQFont(items_.front().font);
  }
  // The page a form printed, in a window of the form's size.
  explicit PlainPage(const Form& form) : PlainPage(form.Printed()) {
    resize(WindowOf(form)->size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(font_);
    const int ascent = painter.fontMetrics().ascent();
    for (const PrintedItem& item : items_) {
      painter.setPen(
          QColor(item.color & 0xFF, (item.color >> 8) & 0xFF, (item.color >> 16) & 0xFF));
      if (item.isLine) {
        painter.drawLine(item.x / 15, item.y / 15, item.x2 / 15, item.y2 / 15);
      } else {
        painter.drawText(item.x / 15, item.y / 15 + ascent, QString::fromStdString(item.text));
      }
    }
  }

 private:
  std::vector<PrintedItem> items_;
  QFont font_;
};

}  // namespace bz::bench
