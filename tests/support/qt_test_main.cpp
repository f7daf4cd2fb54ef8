// Test main for everything that creates widgets: Qt's offscreen platform, a
// fixed style, locale and font, so that results do not differ between machines.

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>

#include "platform/forms/qt_ui.h"

namespace {

// The offscreen platform notes every window operation it cannot do (raising,
// size hints); those notes say nothing about the program, so they are dropped.
// Everything else Qt says is printed.
void PrintQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (message.startsWith(QStringLiteral("This plugin does not support")) ||
      message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
    return;
  std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(PrintQtMessage);
  bz::Application application("bz_tests");
  return RUN_ALL_TESTS();
}
