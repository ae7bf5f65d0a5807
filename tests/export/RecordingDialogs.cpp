#include "RecordingDialogs.h"

std::optional<QString> RecordingDialogs::saveFile(const QString& title, const QString& presetPath,
                                                  const QString& filters)
{
    saves.push_back({title, presetPath, filters});
    if (whileOpen) whileOpen();
    if (takesPreset) return presetPath;
    return answer;
}
