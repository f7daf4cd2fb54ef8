// The yardsticks of the start-up benchmark: bare Qt Widgets programs that show
// one window with the main window's client area (4695 x 4245 twips, 313 x 283
// pixels) and title, and do nothing else. Built twice: bare_window shows the
// window empty; bare_text_window (BZ_WITH_TEXT) also puts plain Qt labels and
// buttons with the main window's texts on it, which separates what drawing any
// text costs (font set-up) from what the program itself adds.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("BALKOVAN ZEV Uyarlama 1.0"));
  window.resize(313, 283);
#ifdef BZ_WITH_TEXT
  const char* const lines[] = {"Seçilen Lig= 1",         "Lig 1",
                               " Ligin Tipi= 0",         " Takım Sayısı= 18",
                               " Devre Sayısı= 2",       " Hafta Sayısı= 17",
                               " Haftalık Maç Sayısı= 9"};
  int top = 8;
  for (const char* line : lines) {
    auto* label = new QLabel(QString::fromUtf8(line), &window);
    label->setGeometry(10, top, 280, 20);
    top += 22;
  }
  const char* const buttons[] = {"Ligler", "Takımlar", "Maçlar", "Yeni Lig", "Bilgi", "Çıkış"};
  for (int i = 0; i < 6; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(buttons[i]), &window);
    button->setGeometry(8 + (i % 3) * 104, 200 + (i / 3) * 40, 89, 25);
  }
#endif
  window.show();
  return application.exec();
}
