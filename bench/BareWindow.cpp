// The start-up benchmark's baseline: the plainest Qt Widgets program that shows
// a window of Varnel's size with a label in it. Prints "exposed" once, when the
// window is first on screen and painted, as Varnel does with
// VARNEL_REPORT_EXPOSED set.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {
class ExposeReport final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("exposed\n", stdout);
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(895, 847);  // Varnel's window, 13425 x 12705 twips
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A bare window of Varnel's size"), &window));
    ExposeReport report;
    window.winId();
    window.windowHandle()->installEventFilter(&report);
    window.show();
    return QApplication::exec();
}
