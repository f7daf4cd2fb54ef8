// The manager of every form: which forms are loaded and in what order, which
// one is active, and the dispatch of outside events.
//
// Activation is tracked here, not taken from the window system: the manager
// keeps the forms in z-order and the active one. The window system's own
// activation events arrive late (they are queued), so after the layer has
// asked for a window to be activated it ignores activation reports for other
// windows until the window system reports that one, or for at most
// kActivationGrace; otherwise a report still queued from before (say, for the
// form that was just unloaded or covered) would look like the user clicking
// another window.

#include <QGuiApplication>
#include <QWidget>
#include <exception>

#include "platform/files/folder_lock.h"
#include "platform/files/record_file.h"
#include "platform/forms/layer_internal.h"

namespace bz {

using detail::EndRequest;
using detail::kActivationGrace;
using detail::MustDeferDeletes;

FormManager::FormManager(Ui& ui) : ui_(ui) {}
FormManager::~FormManager() = default;

void FormManager::Dispatch(const std::function<void()>& event) {
  if (ended_) return;
  if (depth_ > 0) {
    event();
    return;
  }
  {
    struct Depth {
      explicit Depth(int& d) : depth(d) { ++depth; }
      ~Depth() { --depth; }
      int& depth;
    } running(depth_);
    try {
      event();
    } catch (const FolderBusy& error) {
      ShowFileWarning(error.Reason(), "! KAYIT YAPILAMADI !");
    } catch (const ChangeNotDurable& error) {
      ShowFileWarning(error.Message());
    } catch (const FileError& error) {
      ShowFileError(error.File(), error.Reason());
    } catch (const EndRequest&) {
      EndNow();
    }
  }
  // What the handlers printed decides the scroll bars.
  for (Form* form : zorder_) form->impl_->SyncScrollBar();
  // The program ends when its last window has closed.
  if (!ended_ && zorder_.empty()) ui_.Quit();
}

void FormManager::DispatchFromQt(const std::function<void()>& event) {
  if (ended_ || depth_ > 0) return;
  ++qtDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{qtDepth_};
  Dispatch(event);
}

void FormManager::ShowFileError(const std::string& file, const std::string& reason) {
  ShowFileWarning("\"" + file + "\" dosyası kullanılamadı.\r" + reason);
}

void FormManager::ShowFileWarning(const std::string& text, const char* title) {
  // A handler that failed half-way may have left the hourglass up.
  const std::vector<Form*> forms = zorder_;
  for (Form* form : forms)
    if (form->MousePointer() == Pointer::Hourglass) form->SetMousePointer(Pointer::Default);
  // Over the window the user is working in.
  ui_.MsgBox(Message{text, title, MsgIcon::Warning, MsgButtons::Ok, active_});
}

void FormManager::EndNow() {
  ended_ = true;
  pendingActivation_ = nullptr;
  for (Form* form : zorder_) {
    Form::Impl& f = *form->impl_;
    if (f.window) f.window->hide();
  }
  ui_.Quit();
}

void FormManager::End() { throw EndRequest{}; }

void FormManager::MoveToTop(Form& form) {
  std::erase(zorder_, &form);
  zorder_.push_back(&form);
}

void FormManager::RaiseWindow(Form& form) {
  Form::Impl& f = *form.impl_;
  if (!f.window) return;
  f.window->show();
  // The offscreen platform (tests) keeps no stacking order and says so.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) f.window->raise();
  f.window->activateWindow();
  pendingActivation_ = &form;
  pendingSince_ = std::chrono::steady_clock::now();
}

void FormManager::SetActive(Form* form) {
  if (active_ == form) return;
  active_ = form;
  if (form) form->Form_Activate();
}

void FormManager::ActivateTop() {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    Form* form = *it;
    if (form->impl_->shown) {
      RaiseWindow(*form);
      // The focus goes back to the control that had it before the window
      // above opened, not to whatever the window system picks.
      if (detail::ControlImpl* focused = form->impl_->focused; focused && focused->widget)
        focused->widget->setFocus(Qt::OtherFocusReason);
      SetActive(form);
      return;
    }
  }
  SetActive(nullptr);
}

void FormManager::ShowForm(Form& form) {
  if (ended_) return;
  Form::Impl& f = *form.impl_;
  if (f.unloading) return;
  if (!f.loaded) {
    f.Create();
    zorder_.push_back(&form);
    form.Design();
    try {
      form.Form_Load();
    } catch (const FileError&) {
      // A window whose load handler could not get at its file does not open
      // half-loaded: it unloads again (its unload handler closes what the
      // load opened) and the error is reported.
      UnloadForm(form);
      throw;
    }
    if (!f.loaded) return;
  }
  const bool first = !f.shown;
  if (first) f.PlaceWindow();
  f.shown = true;
  MoveToTop(form);
  RaiseWindow(form);
  if (first) {
    // A form sizes itself to its contents before it becomes active.
    form.Form_Resize();
    if (!f.loaded) return;
  }
  SetActive(&form);
  // A form that opened another one from its activation leaves the focus to it.
  if (first && f.loaded && !f.focused && active_ == &form) f.FocusFirst();
}

void FormManager::UnloadForm(Form& form) {
  Form::Impl& f = *form.impl_;
  if (!f.loaded || f.unloading) return;
  f.unloading = true;
  std::exception_ptr unloadError;
  try {
    form.Form_Unload();
  } catch (const FileError&) {
    // The form still goes; the error is reported afterwards.
    unloadError = std::current_exception();
  } catch (...) {
    f.unloading = false;
    throw;
  }
  const bool wasActive = active_ == &form;
  std::erase(zorder_, &form);
  if (pendingActivation_ == &form) pendingActivation_ = nullptr;
  if (wasActive) active_ = nullptr;
  f.Destroy(MustDeferDeletes(qtDepth_));
  f.unloading = false;
  if (wasActive) ActivateTop();
  if (unloadError) std::rethrow_exception(unloadError);
}

void FormManager::ActivateForm(Form& form) {
  Form::Impl& f = *form.impl_;
  if (ended_ || !f.loaded || !f.shown) return;
  MoveToTop(form);
  RaiseWindow(form);
  SetActive(&form);
}

void FormManager::WindowSystemActivated(Form& form) {
  // A message box closing hands the activation back while its handler runs.
  if (ended_ || depth_ > 0) return;
  if (pendingActivation_) {
    if (pendingActivation_ == &form) {
      pendingActivation_ = nullptr;
    } else if (std::chrono::steady_clock::now() - pendingSince_ < kActivationGrace) {
      return;  // a report from before the layer's own activation
    } else {
      pendingActivation_ = nullptr;
    }
  }
  if (active_ == &form) return;
  DispatchFromQt([this, &form] {
    Form::Impl& f = *form.impl_;
    if (!f.loaded || !f.shown) return;
    MoveToTop(form);
    SetActive(&form);
  });
}

}  // namespace bz
