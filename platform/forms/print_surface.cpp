// The print surface of a form: texts and lines drawn on its client area at a
// print position, in a colour and a font, kept (and repainted) until the next
// Cls. Tests read what was printed back through Printed(). A page taller than
// the client area scrolls.

#include <algorithm>

#include "platform/forms/layer_internal.h"

namespace bz {

// Print and DrawLine append items to one list and raise the page's lowest point, from which the
// page height and then the scroll range follow. Nothing is drawn here: each change only asks for a
// repaint. Cls leaves the scroll position as stored, so a handler that clears and reprints a page
// of similar length stays where it was.
void Form::Cls() {
  impl_->printed.clear();
  impl_->pageBottom = 0;
  impl_->currentX = 0;
  impl_->currentY = 0;
  impl_->Repaint();
}

void Form::SetCurrentX(int twips) { impl_->currentX = twips; }
void Form::SetCurrentY(int twips) { impl_->currentY = twips; }
int Form::CurrentX() const { return impl_->currentX; }
int Form::CurrentY() const { return impl_->currentY; }
void Form::SetPrintColor(Color color) { impl_->printColor = color; }
// Cached metrics and widths belong to the old font, so both go with it; items already printed keep
// their own copy.
void Form::SetPrintFont(const Font& font) {
  impl_->printFont = font;
  impl_->metrics.reset();
  impl_->widths.clear();
}

void Form::Print(const std::string& text, bool stayOnLine) {
  PrintedItem item;
  item.text = text;
  item.x = impl_->currentX;
  item.y = impl_->currentY;
  item.color = impl_->printColor;
  item.font = impl_->printFont;
  impl_->printed.push_back(item);
  impl_->pageBottom = std::max(impl_->pageBottom, item.y + TextHeight(text));
  // Staying on the line moves right by the text's width; otherwise even an empty text moves down a
  // full line.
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
  // Both ends count, since a line may be drawn upwards.
  impl_->pageBottom = std::max({impl_->pageBottom, y1, y2});
  impl_->currentX = x2;
  impl_->currentY = y2;
  impl_->Repaint();
}

int Form::TextWidth(const std::string& text) const {
  auto& widths = impl_->widths;
  if (const auto known = widths.find(text); known != widths.end()) return known->second;
  // A bound on what is kept: the texts of a few pages.
  if (widths.size() >= 4096) widths.clear();
  // Pixels become twips at 15 each: 40 pixels give 600.
  const int width = impl_->Metrics().horizontalAdvance(Q(text)) * 15;
  widths.emplace(text, width);
  return width;
}

int Form::TextHeight(const std::string&) const { return impl_->LineHeight() * 15; }

const std::vector<PrintedItem>& Form::Printed() const { return impl_->printed; }

// ---------------------------------------------------------------------------
// Scrolling

int Form::Impl::PageHeight() const { return pageBottom > 0 ? pageBottom + kPageMargin : 0; }

int Form::Impl::ScrollRange() const { return std::max(0, PageHeight() - clientHeight); }

// With a client height of 6000 and 16-pixel lines, a step is 6000 - 240 = 5760 twips. The floor of
// one pixel keeps paging moving in a very low window.
int Form::Impl::PageStep() const { return std::max(15, clientHeight - LineHeight() * 15); }

void Form::Impl::SyncScrollBar() {
  if (!window) return;
  const int range = ScrollRange();
  // A page that became shorter pulls the stored position back into range here.
  scrollTop = std::clamp(scrollTop, 0, range);
  const bool wanted = range > 0;
  if (!wanted && !scrollBarShown) return;
  window->SetScrollBar(wanted, Px(range), Px(scrollTop), Px(PageStep()), LineHeight());
  // The window is sized again only when the bar appears or goes.
  if (wanted != scrollBarShown) {
    scrollBarShown = wanted;
    ApplySize();
  }
}

int Form::PageHeight() const { return impl_->PageHeight(); }

int Form::ScrollTop() const { return std::clamp(impl_->scrollTop, 0, impl_->ScrollRange()); }

bool Form::ScrollPages(int pages) {
  const int before = ScrollTop();
  // A last partial step still counts as movement; false means the page was already at that end.
  const int after = std::clamp(before + pages * impl_->PageStep(), 0, impl_->ScrollRange());
  if (after == before) return false;
  impl_->scrollTop = after;
  impl_->Repaint();
  return true;
}

}  // namespace bz
