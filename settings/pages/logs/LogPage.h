#pragma once
// The Information tab of the Device Settings dialog: lists the route or OBD log found on the
// card (or one the user opens), exports the list as CSV and shows the position of a row in the
// map popup.
//
// One class serves the five log pages of the page sets, registered under their names
// (CRouteLogPage, CObdLogPage, CMp4RouteLogPage, CMp4ObdLogPage, CMp4RouteLogPageV2); a row of
// LogPage.cpp's table tells them apart: template, control ids, log kind and record layout.
//
// The page owns its log records and its popup: both go with the page, and ReleaseLog lets
// them go earlier (the dialog's Cancel and Save). The list is a model over the records
// (LogListModel), built once per log read however often the tab is shown.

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
class LogListModel;
class QTreeView;

// The controls of the route log templates (179, 193) or of the OBD log templates (187, 194).
struct LogPageControls {
    int listId = 0;
    int openButtonId = 0;
    int openTextId = 0; // UI text of the Open button
    int listTop = 0;    // pixels from the page's top
};

enum class LogKind {
    Route, // "DrvInfo/tavo_000.drv"
    Obd,   // "obd/tavo_000.obd"
};

// One of the five log pages.
struct LogPageKind {
    const char* className; // as the page sets name it
    int templateId;
    const LogPageControls* controls;
    LogKind log;
    bool mp4Layout; // the newer recorders' longer records, with two more columns
};

class CLogPage : public TemplatePage, public InformationPage {
    Q_OBJECT
public:
    // The page of the dialog's Information tab: its model, language, drives and map popups.
    CLogPage(const LogPageKind& kind, const PageContext& context);
    ~CLogPage() override;

    // Lists the records held; the dialog calls it each time the Information tab is selected
    // (the page never fills the list while it initialises). The list is built only when the
    // log changed since it was last shown.
    void FillList() override;
    // The log shown: empty when no log was found on a card and none was opened (the dialog
    // warns about it).
    QString LogPath() const override { return m_log->Path(); }
    CardAnswer LogAnswer() const override { return m_log->LastAnswer(); }
    // Lets the records and the map popup go (the dialog's Cancel and Save); the list empties.
    void ReleaseLog() override;

    const LogPageKind& Kind() const { return m_kind; }
    const LogFile& Log() const { return *m_log; }
    bool HasPositionPopup() const { return m_popup != nullptr; }
    int Model() const { return m_model; }
    int UiLanguage() const { return m_uiLanguage; }

    // Where the search for the card's log looks (default: the dialog's drives, else the
    // removable drives) and how the user names the log to open and the CSV to write (default:
    // the file dialogs; an empty name means cancelled). Tests replace them.
    std::function<QStringList()> driveRoots;
    std::function<QString(QWidget* owner, const LogFileDialog& dialog)> chooseOpenFile;
    std::function<QString(QWidget* owner, const LogFileDialog& dialog)> chooseExportFile;

    static constexpr int IDC_EXPORT = 3716;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;
    bool event(QEvent* event) override;

private:
    static DialogTemplate LogPageTemplate(const LogPageKind& kind);

    void OnOpen();
    void OnExport();
    void OnListDblClk();
    void OnPositionClosed();
    QTreeView* List() const;

    const LogPageKind& m_kind;
    std::unique_ptr<LogFile> m_log;
    std::unique_ptr<LogListModel> m_rows; // reads m_log: declared after it, so it goes first
    bool m_listOutOfDate = false;         // the log changed since the list was last filled
    std::unique_ptr<CRedrawListView> m_listView;
    std::unique_ptr<IPositionPopup> m_popup;
    PositionPopupFactory m_popupFactory;
    int m_model;
    int m_uiLanguage;
};
