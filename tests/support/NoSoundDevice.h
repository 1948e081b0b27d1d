#pragma once
// A machine without a sound device, as the sound libraries see it, for the life of the
// object: ALSA reads an empty configuration (so it knows no device), no sound server is
// named, and the runtime folder holds none.

#include "tests/support/ScopedVariable.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

class NoSoundDevice {
public:
    NoSoundDevice()
        : m_alsaConfig("ALSA_CONFIG_PATH", EmptyFile(m_folder, "asound.conf").constData()),
          m_noNamedServer("PULSE_SERVER", nullptr),
          m_runtimeFolder("XDG_RUNTIME_DIR", m_folder.path().toLocal8Bit().constData())
    {
    }
    NoSoundDevice(const NoSoundDevice&) = delete;
    NoSoundDevice& operator=(const NoSoundDevice&) = delete;

private:
    static QByteArray EmptyFile(const QTemporaryDir& folder, const char* name)
    {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        return file.fileName().toLocal8Bit();
    }

    QTemporaryDir m_folder;
    ScopedVariable m_alsaConfig;
    ScopedVariable m_noNamedServer;
    ScopedVariable m_runtimeFolder;
};
