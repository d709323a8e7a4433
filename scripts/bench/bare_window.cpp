// The least a Qt Widgets program can show: a main window of the program's size and font with
// one line of Chinese text. scripts/bench.sh measures Dravlin against it.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("bare-window"));
  QFont font = window.font();
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  window.setFont(font);
  window.setCentralWidget(new QLabel(QStringLiteral("电台参数"), &window));
  window.resize(803, 586);
  window.show();
  return app.exec();
}
