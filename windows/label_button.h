#pragma once
// The labels that serve the program as buttons ("Tamam", "Çıkış", "Kapat"):
// blue 12-point text, centred, on the form's own background, with the arrow
// pointer. Their windows underline them while the pointer is on them. Tab
// reaches them and Enter or Space presses the one with the focus, as with a
// button.

#include <string>

#include "platform/forms/forms.h"

namespace bz {

inline void StyleAsLabelButton(Label& label, const std::string& caption,
                               const std::string& toolTip) {
  label.SetCaption(caption);
  label.SetToolTip(toolTip);
  label.SetForeColor(Rgb(0, 0, 255));
  label.SetFont(Font{12});
  label.SetAlignment(Align::Center);
  label.SetTransparent(true);
  label.SetMousePointer(Pointer::Arrow);
  label.SetTabStop(true);
}

}  // namespace bz
