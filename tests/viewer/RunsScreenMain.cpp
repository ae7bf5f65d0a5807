// The Runs window's screen tests' main: a screen of the size and scale the
// command line names (--screen=1366x768 --scale=1.5), offscreen, and a data and
// a settings folder of the test's own.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    std::string size = "1366x768", scale = "1";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screen=", 9) == 0) size = argv[i] + 9;
        if (std::strncmp(argv[i], "--scale=", 8) == 0) scale = argv[i] + 8;
    }
    const std::size_t x = size.find('x');
    if (x == std::string::npos) {
        std::fprintf(stderr, "--screen=WIDTHxHEIGHT\n");
        return 2;
    }
    const QTemporaryDir folders;
    const QString config = folders.filePath(u"screen.json"_qs);
    QFile json(config);
    if (!json.open(QIODevice::WriteOnly)) return 2;
    json.write(("{\"screens\":[{\"name\":\"test\",\"x\":0,\"y\":0,\"width\":" + size.substr(0, x) +
                ",\"height\":" + size.substr(x + 1) + ",\"logicalDpi\":96,\"dpr\":1}]}")
                   .c_str());
    json.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    qputenv("QT_SCALE_FACTOR", scale.c_str());
    qputenv("XDG_DATA_HOME", QFile::encodeName(folders.filePath(u"data"_qs)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath(u"config"_qs)));
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Varnel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
