// The print surface of a form: texts and lines drawn on its client area at a
// print position, in a colour and a font, kept (and repainted) until the next
// Cls. Tests read what was printed back through Printed().

#include "platform/forms/layer_internal.h"

namespace bz {

void Form::Cls() {
  impl_->printed.clear();
  impl_->currentX = 0;
  impl_->currentY = 0;
  impl_->Repaint();
}

void Form::SetCurrentX(int twips) { impl_->currentX = twips; }
void Form::SetCurrentY(int twips) { impl_->currentY = twips; }
int Form::CurrentX() const { return impl_->currentX; }
int Form::CurrentY() const { return impl_->currentY; }
void Form::SetPrintColor(Color color) { impl_->printColor = color; }
void Form::SetPrintFont(const Font& font) {
  impl_->printFont = font;
  impl_->metrics.reset();
}

void Form::Print(const std::string& text, bool stayOnLine) {
  PrintedItem item;
  item.text = text;
  item.x = impl_->currentX;
  item.y = impl_->currentY;
  item.color = impl_->printColor;
  item.font = impl_->printFont;
  impl_->printed.push_back(item);
  if (stayOnLine) {
    impl_->currentX += TextWidth(text);
  } else {
    impl_->currentX = 0;
    impl_->currentY += TextHeight(text);
  }
  impl_->Repaint();
}

void Form::DrawLine(int x1, int y1, int x2, int y2, Color color) {
  PrintedItem item;
  item.isLine = true;
  item.x = x1;
  item.y = y1;
  item.x2 = x2;
  item.y2 = y2;
  item.color = color;
  item.font = impl_->printFont;
  impl_->printed.push_back(item);
  impl_->currentX = x2;
  impl_->currentY = y2;
  impl_->Repaint();
}

int Form::TextWidth(const std::string& text) const {
  return impl_->Metrics().horizontalAdvance(Q(text)) * 15;
}

int Form::TextHeight(const std::string&) const { return impl_->Metrics().height() * 15; }

const std::vector<PrintedItem>& Form::Printed() const { return impl_->printed; }

}  // namespace bz
