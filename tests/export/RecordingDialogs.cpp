#include "RecordingDialogs.h"

void RecordingDialogs::message(const QString& text)
{
    messages.append(text);
    if (onMessage) onMessage();
}

std::optional<QString> RecordingDialogs::saveFile(const QString& title, const QString& presetPath,
                                                  const QString& filters)
{
    saves.push_back({title, presetPath, filters});
    if (whileOpen) whileOpen();
    if (takesPreset) return presetPath;
    return answer;
}
