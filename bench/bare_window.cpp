// The yardstick for the start-up benchmark: a bare Qt Widgets program that
// shows one empty window with the main window's client area (4695 x 4245
// twips, 313 x 283 pixels) and title, and does nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("BALKOVAN ZEV Uyarlama 1.0"));
  window.resize(313, 283);
  window.show();
  return application.exec();
}
