/*
 * Plays each sound file through one QSoundEffect per absolute path, made on first use and deleted
 * with the sink.
 */
#include "app/qt/SoundSink.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

QtSoundSink::QtSoundSink() = default;

QtSoundSink::~QtSoundSink() {
    qDeleteAll(m_effects);
}

void QtSoundSink::play(const std::string& path) {
    const QString file = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    // A new path inserts a null entry here, so the effect is created only once.
    QSoundEffect*& effect = m_effects[file];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->play();
}
