#pragma once
// The window the program opens in place of the player windows until they exist: it shows the
// stored model, OBD mode and language and ends the program like the main window (exit code 1
// on Close).

#include "MainRoutine.h"

#include <QWidget>

class QCloseEvent;

class StartupStandInWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartupStandInWindow(const MainWindowStart& start);

    static std::unique_ptr<QWidget> Create(const MainWindowStart& start);

    // The text it shows (for the tests).
    QString Summary() const { return m_summary; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_summary;
};
