#include "platform/forms/qt_ui.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <string>
#include <utility>

#include "platform/forms/forms.h"
#include "platform/forms/qt_internal.h"
#include "platform/sound/sound.h"

namespace bz {

namespace {

QString Shown(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

class QtTimer : public TimerBackend {
 public:
  explicit QtTimer(std::function<void()> onTick) : onTick_(std::move(onTick)) {
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
      // A copy: the tick may unload the form and so destroy this timer.
      const std::function<void()> tick = onTick_;
      tick();
    });
  }
  ~QtTimer() override {
    timer_->stop();
    QObject::disconnect(timer_, nullptr, nullptr, nullptr);
    // Later: this may run inside the timer's own timeout.
    timer_->deleteLater();
  }
  void Set(int intervalMs, bool enabled) override {
    timer_->setInterval(intervalMs);
    if (enabled && intervalMs > 0)
      timer_->start();
    else
      timer_->stop();
  }

 private:
  QTimer* timer_ = new QTimer;
  std::function<void()> onTick_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Application

namespace {

// Fusion with the option button and check box marks of 12 pixels, the size
// the windows' 13-pixel-high option buttons were laid out for (Fusion's own
// would be cut at the bottom).
class ProgramStyle : public QProxyStyle {
 public:
  explicit ProgramStyle(QStyle* base) : QProxyStyle(base) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
        return 12;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

}  // namespace

struct Application::Impl {
  std::string name;
  int argc = 1;
  char* argv[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> app;
  QTranslator translator;
};

Application::Application(const char* programName) : impl_(std::make_unique<Impl>()) {
  impl_->name = programName && *programName ? programName : "balkovan";
  impl_->argv[0] = impl_->name.data();
  impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv);

  // The same look everywhere, whatever the desktop's theme.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(new ProgramStyle(fusion));
    QApplication::setPalette(fusion->standardPalette());
  }
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  // Qt's own Turkish texts: the message box buttons read "Tamam", "Evet",
  // "Hayır".
  if (impl_->translator.load(QStringLiteral("qtbase_tr"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&impl_->translator);

  // The style keeps pictures of the buttons and boxes it drew, by palette,
  // and every widget's palette is a new one to it: over a long session each
  // opened window would add pictures never drawn again, up to the cache's
  // limit of 10 MB. The program's windows are small and drawn quickly
  // without them.
  QPixmapCache::setCacheLimit(0);
  // Every control's default: the stand-in for MS Sans Serif at 8.25 points.
  QApplication::setFont(ToQFont(Font{}));
  // The program ends when its last form unloads, which the forms layer
  // decides; a message box left alone on the screen is no reason to stop.
  QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() {
  if (impl_->app) QCoreApplication::removeTranslator(&impl_->translator);
  impl_->app.reset();
}

int Application::Run() { return impl_->app->exec(); }

// ---------------------------------------------------------------------------
// QtUi

// The sounds QtUi plays.
struct QtUi::Sounds {
  SoundBank bank;
};

QtUi::QtUi() : sounds_(std::make_unique<Sounds>()) {}
QtUi::~QtUi() = default;

namespace {

// The window a box opens over, centred: its owner's while that is on the
// screen (a window still loading is not), otherwise the active one.
QWidget* BoxParent(const Message& message) {
  if (message.owner) {
    if (QWidget* window = WindowOf(*message.owner); window && window->isVisible()) return window;
  }
  return QApplication::activeWindow();
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const Message& message) {
  auto box = std::make_unique<QMessageBox>(BoxParent(message));
  switch (message.icon) {
    case MsgIcon::None:
      box->setIcon(QMessageBox::NoIcon);
      break;
    case MsgIcon::Critical:
      box->setIcon(QMessageBox::Critical);
      break;
    case MsgIcon::Question:
      box->setIcon(QMessageBox::Question);
      break;
    case MsgIcon::Warning:
      box->setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::Information:
      box->setIcon(QMessageBox::Information);
      break;
  }
  box->setWindowTitle(QString::fromStdString(message.title));
  box->setTextFormat(Qt::PlainText);
  box->setText(Shown(message.text));
  if (message.buttons != MsgButtons::Ok) {
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(message.buttons == MsgButtons::YesNo ? QMessageBox::Yes
                                                               : QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
  } else {
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
  }
  return box;
}

MsgResult QtUi::MsgBox(const Message& message) {
  const auto box = MakeMessageBox(message);
  const int answer = box->exec();
  if (message.buttons == MsgButtons::Ok) return MsgResult::Ok;
  return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
}

// Qt's own dialog on every desktop, so that it looks and answers the keys
// alike everywhere (a typed name and Enter choose a file); a message box's
// rule decides the window it opens over.
std::optional<std::string> QtUi::ChooseFile(const FileChoice& choice) {
  Message owner;
  owner.owner = choice.owner;
  const QString path = QFileDialog::getOpenFileName(
      BoxParent(owner), QString::fromStdString(choice.title), QDir::currentPath(),
      QString::fromStdString(choice.filter), nullptr, QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void QtUi::Beep() { QApplication::beep(); }

// Each window sets its own cursor; nothing else follows it.
void QtUi::PointerChanged(const std::string& /*formName*/, Pointer /*pointer*/) {}

int QtUi::PlaySound(const std::string& fileName, int times) {
  return sounds_->bank.Play(fileName, times);
}

void QtUi::StopSound(int token) { sounds_->bank.Stop(token); }

std::unique_ptr<TimerBackend> QtUi::MakeTimer(std::function<void()> onTick) {
  return std::make_unique<QtTimer>(std::move(onTick));
}

void QtUi::Randomize() {
  random_.seed(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
}

// The top 24 bits of a draw, scaled by 2^-24: exactly representable as a float
// and always below 1.
float QtUi::Rnd() { return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f); }

// Queued, so that it also works when asked before the event loop runs.
void QtUi::Quit() {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace bz
