#include "viewer/WindowPlace.h"

#include <QRect>
#include <QSettings>
#include <QStandardPaths>

namespace {
// A title bar and borders, before the system tells them.
constexpr int frameWidth = 16, frameHeight = 40;
}  // namespace

WindowPlace::WindowPlace(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

QString WindowPlace::file()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/Varnel.ini"_qs;
}

void WindowPlace::load()
{
    jobs_.run<std::optional<Place>>(
        [name = name_]() -> std::optional<Place> {
            QSettings settings(file(), QSettings::IniFormat);
            settings.beginGroup(name);
            const QSize size = settings.value(u"size"_qs).toSize();
            if (!size.isValid()) return std::nullopt;
            return Place{size, settings.value(u"splitter"_qs).toByteArray()};
        },
        [this](Outcome<std::optional<Place>> place) {
            // A settings file that cannot be read is a window at its first size.
            Q_EMIT loaded(place.value ? *place.value : std::nullopt);
        });
}

void WindowPlace::save(const Place& place)
{
    jobs_.run<bool>(
        [name = name_, place] {
            QSettings settings(file(), QSettings::IniFormat);
            settings.beginGroup(name);
            settings.setValue(u"size"_qs, place.size);
            settings.setValue(u"splitter"_qs, place.splitter);
            settings.endGroup();
            settings.sync();
            return settings.status() == QSettings::NoError;
        },
        [](Outcome<bool>) {});
}

QSize fittedSize(QSize wanted, const QRect& available)
{
    if (!available.isValid()) return wanted;
    return wanted.boundedTo(
        QSize(std::max(1, available.width() - frameWidth), std::max(1, available.height() - frameHeight)));
}
