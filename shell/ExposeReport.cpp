#include "shell/ExposeReport.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {
class ExposeReport final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Queued: the expose's painting comes first.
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

void reportExposed(QWidget& window)
{
    window.winId();  // the window handle the report watches
    window.windowHandle()->installEventFilter(new ExposeReport(&window));
}
