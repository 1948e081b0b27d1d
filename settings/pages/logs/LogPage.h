#pragma once
// The Information tab of the Device Settings dialog: lists the route or OBD log found on the
// card (or one the user opens), exports the list as CSV and shows the position of a row in the
// map popup. The route and OBD pages of both record sizes differ only in their template, their
// control ids and their log (RouteLogPage.h, ObdLogPage.h and their newer-family twins).
//
// The page owns its log records and its popup: both go with the page, and ReleaseLog lets
// them go earlier (the dialog's Cancel and Save).

#include "card/LogFile.h"
#include "platform/ui/TemplatePage.h"
#include "settings/pages/InformationPage.h"
#include "settings/pages/SettingsPage.h"
#include "settings/pages/logs/PositionPopup.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CRedrawListView;
class QTreeWidget;

// What tells the four templates apart.
struct LogPageControls {
    int templateId = 0;
    int listId = 0;
    int openButtonId = 0;
    int openTextId = 0; // UI text of the Open button
    int listTop = 0;    // pixels from the page's top
};

class CLogPage : public TemplatePage, public InformationPage {
    Q_OBJECT
public:
    ~CLogPage() override;

    // Rebuilds the list from the records held; the dialog calls it each time the Information
    // tab is selected (the page never fills it while it initialises).
    void FillList() override;
    // The log shown: empty when no log was found on a card and none was opened (the dialog
    // warns about it).
    QString LogPath() const override { return m_log->Path(); }
    // Lets the records and the map popup go (the dialog's Cancel and Save).
    void ReleaseLog() override;

    const LogFile& Log() const { return *m_log; }
    bool HasPositionPopup() const { return m_popup != nullptr; }
    int Model() const { return m_model; }
    int UiLanguage() const { return m_uiLanguage; }

    // Where the search for the card's log looks (default: the removable drives) and how the
    // user names the log to open and the CSV to write (default: the file dialogs; an empty
    // name means cancelled). Tests replace them.
    std::function<QStringList()> driveRoots;
    std::function<QString(QWidget* owner, const LogFileDialog& dialog)> chooseOpenFile;
    std::function<QString(QWidget* owner, const LogFileDialog& dialog)> chooseExportFile;

    static constexpr int IDC_EXPORT = 3716;

protected:
    CLogPage(const LogPageControls& controls, std::unique_ptr<LogFile> log, int model, int uiLanguage,
        PositionPopupFactory popupFactory);
    // The controls of the route log templates (179, 193) and of the OBD log templates (187, 194).
    static LogPageControls RouteLogControls(int templateId);
    static LogPageControls ObdLogControls(int templateId);
    // The card's drives the dialog searches, as the roots the log search takes (empty: the
    // system's removable drives).
    void SearchDrivesOf(const PageContext& context);

    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;
    bool event(QEvent* event) override;

private:
    static DialogTemplate LogPageTemplate(const LogPageControls& controls);

    void InsertColumns();
    void OnOpen();
    void OnExport();
    void OnListDblClk();
    void OnPositionClosed();
    QTreeWidget* List() const;

    LogPageControls m_controls;
    std::unique_ptr<LogFile> m_log;
    std::unique_ptr<CRedrawListView> m_listView;
    std::unique_ptr<IPositionPopup> m_popup;
    PositionPopupFactory m_popupFactory;
    int m_model;
    int m_uiLanguage;
};
