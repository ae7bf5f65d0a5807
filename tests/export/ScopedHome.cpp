#include "ScopedHome.h"

#include <QDir>

#include <stdexcept>

ScopedHome::ScopedHome() : home_(save("HOME")), config_(save("XDG_CONFIG_HOME"))
{
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder for HOME");
    qputenv("HOME", QFile::encodeName(dir_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(u".config"_qs)));
}

ScopedHome::~ScopedHome()
{
    restore(config_);
    restore(home_);
}

void ScopedHome::makeDocuments() const
{
    if (!QDir().mkpath(documents())) throw std::runtime_error("cannot make the Documents folder");
}

ScopedHome::Saved ScopedHome::save(const char* name)
{
    return {name, qEnvironmentVariableIsSet(name), qgetenv(name)};
}

void ScopedHome::restore(const Saved& saved)
{
    if (saved.set)
        qputenv(saved.name, saved.value);
    else
        qunsetenv(saved.name);
}
