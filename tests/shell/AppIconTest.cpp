// Varnel's icon: the files the Windows executable and the Linux desktop take
// it from are its drawing (shell/AppIcon), so the window, Explorer and the
// desktop's menu show the same icon; the desktop entry names it.

#include "shell/AppIcon.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {
const QString icons = QStringLiteral(VARNEL_SOURCE_DIR "/shell/icons/");

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AppIcon, TheFilesAreTheDrawingAtEverySize)
{
    for (const int size : appicon::sizes) {
        const QImage file(icons + u"varnel-%1.png"_qs.arg(size));
        ASSERT_FALSE(file.isNull()) << size;
        EXPECT_EQ(file.convertToFormat(QImage::Format_ARGB32),
                  appicon::draw(size).convertToFormat(QImage::Format_ARGB32))
            << size << " px: run build/tools/varnel-icons shell/icons";
    }
    EXPECT_EQ(contents(icons + u"varnel.ico"_qs), appicon::icoFile())
        << "run build/tools/varnel-icons shell/icons";
}

TEST(AppIcon, TheIconFileHoldsEverySize)
{
    const QByteArray ico = appicon::icoFile();
    ASSERT_GE(ico.size(), 6);
    const int count = static_cast<unsigned char>(ico[4]) | static_cast<unsigned char>(ico[5]) << 8;
    ASSERT_EQ(count, static_cast<int>(std::size(appicon::sizes)));
    for (int i = 0; i < count; ++i) {
        const int width = static_cast<unsigned char>(ico[6 + 16 * i]);
        EXPECT_EQ(width == 0 ? 256 : width, appicon::sizes[i]);
    }
    // A drawing, not an empty square: the tile is there, its corners clear.
    const QImage big = appicon::draw(256);
    EXPECT_EQ(qAlpha(big.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(big.pixel(128, 128)), 255);
}

TEST(AppIcon, TheDesktopEntryStartsVarnelWithItsIcon)
{
    QSettings entry(QStringLiteral(VARNEL_SOURCE_DIR "/shell/varnel.desktop"), QSettings::IniFormat);
    entry.beginGroup(u"Desktop Entry"_qs);
    EXPECT_EQ(entry.value(u"Type"_qs).toString(), u"Application"_qs);
    EXPECT_EQ(entry.value(u"Name"_qs).toString(), u"Varnel"_qs);
    EXPECT_EQ(entry.value(u"Exec"_qs).toString(), u"varnel %f"_qs);
    EXPECT_EQ(entry.value(u"Icon"_qs).toString(), u"varnel"_qs);
}
}  // namespace
