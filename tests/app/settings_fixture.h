/*
 * A test base that points XDG_CONFIG_HOME at a temporary folder in SetUp and restores the old
 * value, or unsets it, in TearDown. Its helpers read and write files in the Tavo subfolder of that
 * folder, the same folder the settings code resolves.
 */
#pragma once
// A private configuration folder for one test: XDG_CONFIG_HOME points into a temporary
// folder while the fixture lives, so the settings files of the test never touch the user's.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TempConfigHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = qgetenv("XDG_CONFIG_HOME");
        // Whether the variable was set is kept apart from its value, because unset and empty
        // differ; TearDown puts back exactly the state it found.
        m_hadSaved = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        if (m_hadSaved)
            qputenv("XDG_CONFIG_HOME", m_saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString ConfigHome() const { return m_dir.path(); }
    QString Folder() const { return m_dir.path() + QStringLiteral("/Tavo"); }
    QString FilePath(const QString& name) const { return Folder() + QLatin1Char('/') + name; }

    void WriteFile(const QString& name, const QByteArray& bytes) const
    {
        // Makes the Tavo folder first, so a test can seed a file before any settings call has
        // created the folder.
        QDir().mkpath(Folder());
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadFile(const QString& name) const
    {
        QFile file(FilePath(name));
        // A missing or unreadable file reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Exists(const QString& name) const { return QFile::exists(FilePath(name)); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
    bool m_hadSaved = false;
};
