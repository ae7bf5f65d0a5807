#include "ScopedHome.h"

#include <QDir>

#include <stdexcept>

ScopedHome::ScopedHome()
    : home_("HOME", QFile::encodeName(dir_.path())),
      config_("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(u".config"_qs)))
{
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder for HOME");
}

void ScopedHome::makeDocuments() const
{
    if (!QDir().mkpath(documents())) throw std::runtime_error("cannot make the Documents folder");
}
