#include "support/UnixHost.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <windows.h>

namespace {

// The Linux command line Wine starts: each argument quoted for Wine's parser.
std::wstring commandLine(const QStringList& argv)
{
    QString line;
    for (const QString& arg : argv) {
        QString quoted = arg;
        quoted.replace(u'"', u"\\\""_qs);
        line += u'"' + quoted + u"\" "_qs;
    }
    return line.trimmed().toStdWString();
}

bool spawn(const QStringList& argv)
{
    std::wstring line = commandLine(argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

namespace unixhost {

bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

QString unixPath(const QString& windowsPath)
{
    // Wine's own answer, for every drive it maps.
    using ToUnix = char* (*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    const std::wstring native = QDir::toNativeSeparators(windowsPath).toStdWString();
    char* path = toUnix ? toUnix(native.c_str()) : nullptr;
    if (!path) return {};
    // Linux names its files in UTF-8, whatever the code page of this process.
    const QString unix = QString::fromUtf8(path);
    HeapFree(GetProcessHeap(), 0, path);
    return unix;
}

QString windowsPath(const QString& unixPath)
{
    return u"Z:"_qs + QDir::toNativeSeparators(unixPath);
}

QString newFolder()
{
    const QString path = windowsPath(u"/tmp/varnel-host-"_qs + QUuid::createUuid().toString(QUuid::Id128));
    return QDir().mkpath(path) ? path : QString();
}

// Wine starts a Linux program itself when the program's path is a Linux one.
bool hostCommand(const QStringList& args)
{
    return spawn(QStringList{u"Z:\\usr\\bin\\python3"_qs, QString::fromUtf8(VARNEL_HOST_SCRIPT)} + args);
}

bool start(const QStringList& argv)
{
    return hostCommand(QStringList{u"start"_qs, u"--"_qs} + argv);
}

Result run(const QStringList& argv, int timeoutMs)
{
    Result result;
    const QString folder = newFolder();
    if (folder.isEmpty()) return result;
    if (hostCommand(QStringList{u"run"_qs, unixPath(folder), u"--"_qs} + argv)) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!QFile::exists(folder + u"/done"_qs) && !deadline.hasExpired()) QThread::msleep(10);
        result.finished = QFile::exists(folder + u"/done"_qs);
        if (result.finished) {
            result.status = contents(folder + u"/status"_qs).toInt();
            result.out = contents(folder + u"/out"_qs);
            result.err = contents(folder + u"/err"_qs);
        }
    }
    QDir(folder).removeRecursively();
    return result;
}

}  // namespace unixhost
