/*
 * Copies old settings into an empty store once, writes them to disk only when keys were copied,
 * and returns true in that case.
 */
#include "EditorSettings.h"

#include <QSettings>

bool TakeOverOldSettings(QSettings& settings, const QSettings& old) {
    if (!settings.allKeys().isEmpty())
        return false;
    const QStringList keys = old.allKeys();
    for (const QString& key : keys)
        settings.setValue(key, old.value(key));
    if (!keys.isEmpty())
        settings.sync();
    return !keys.isEmpty();
}
