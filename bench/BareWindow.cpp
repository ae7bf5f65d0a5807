// The start-up benchmark's baseline: the plainest Qt Widgets program that shows
// a window of Varnel's size with a label in it. Prints "exposed" once, when the
// window is first on screen and painted, as Varnel does with
// VARNEL_REPORT_EXPOSED set (the same report, compiled in alone).

#include "shell/ExposeReport.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(895, 847);  // Varnel's window, 13425 x 12705 twips
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A bare window of Varnel's size"), &window));
    reportExposed(window);
    window.show();
    return QApplication::exec();
}
