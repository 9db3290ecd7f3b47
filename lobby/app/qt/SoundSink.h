#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <string>

class QSoundEffect;

// Where the skin's sounds go. The program plays them; tests record them.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Starts the sound file and returns at once.
    virtual void play(const std::string& path) = 0;
};

// Plays through Qt Multimedia. Without an audio device nothing is heard
// and nothing fails. Each file is loaded once.
class QtSoundSink : public SoundSink {
public:
    QtSoundSink();
    ~QtSoundSink() override;
    void play(const std::string& path) override;

private:
    QHash<QString, QSoundEffect*> m_effects;
};
