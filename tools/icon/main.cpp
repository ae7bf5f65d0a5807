// Writes Varnel's icon files from its drawing (shell/AppIcon):
//   varnel-icons FOLDER    FOLDER/varnel.ico, FOLDER/varnel-<size>.png and the
//                          setup's FOLDER/varnel-wizard.bmp
// The files under shell/icons/ are made this way; a test checks they still
// are what the drawing gives.

#include "shell/AppIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: varnel-icons FOLDER\n");
        return 2;
    }
    const QDir folder(args[1]);
    QFile ico(folder.filePath(u"varnel.ico"_qs));
    if (!ico.open(QIODevice::WriteOnly) || ico.write(appicon::icoFile()) < 0) {
        std::fprintf(stderr, "varnel-icons: %s\n", qPrintable(ico.errorString()));
        return 1;
    }
    for (const int size : appicon::sizes) {
        const QString png = folder.filePath(u"varnel-%1.png"_qs.arg(size));
        if (!appicon::draw(size).save(png, "PNG")) {
            std::fprintf(stderr, "varnel-icons: cannot write %s\n", qPrintable(png));
            return 1;
        }
    }
    const QString wizard = folder.filePath(u"varnel-wizard.bmp"_qs);
    if (!appicon::wizardImage().save(wizard, "BMP")) {
        std::fprintf(stderr, "varnel-icons: cannot write %s\n", qPrintable(wizard));
        return 1;
    }
    return 0;
}
