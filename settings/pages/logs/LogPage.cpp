/*
 * Shows one route or OBD log in a report list and connects the list to the CSV export and the map
 * popup. The kLogPages row the page was registered with picks the template, controls and log type.
 * OnInitDialog builds the titles and the LogListModel, releases any records, searches for the
 * card's log and only marks the list out of date; the dialog's FillList later shows the rows. Open
 * reads a chosen file and refills the list, and Export writes the model's titles and rows. A
 * double-click creates or moves the position popup, which ReleaseLog or a position-closed event
 * destroys.
 */
#include "settings/pages/logs/LogPage.h"

#include "app/DialogStartFolder.h"
#include "app/FileDialog.h"
#include "app/HeldSaveNotice.h"
#include "app/RedrawListView.h"
#include "app/ResourceManager.h"
#include "card/CardFileCall.h"
#include "card/CsvWriter.h"
#include "platform/WindowMessages.h"
#include "platform/ui/MessageBox.h"
#include "card/ObdLogFile.h"
#include "card/RouteLogFile.h"
#include "settings/pages/logs/LogListDelegate.h"
#include "settings/pages/logs/LogListHeader.h"
#include "settings/pages/logs/LogListModel.h"

#include <QPushButton>
#include <QTreeView>

namespace {

constexpr int kExportTextId = 12004;
// The popup's left edge is 650 pixels right of the page's origin, and its size is 471 by 729
// pixels.
constexpr int kPopupLeftOfPage = 650;
constexpr QSize kPopupSize(471, 729);

// The page's own warnings, in the UI language (0 Korean, 1 English, 2 Chinese); %1 is the file,
// %2 the system's reason.
QString ExportFailedText(int uiLanguage)
{
    // Any value other than 0 or 2 falls back to English.
    switch (uiLanguage) {
    case 0: return QStringLiteral("CSV 파일을 저장하지 못했습니다.\n%1\n%2");
    case 2: return QStringLiteral("无法保存CSV文件。\n%1\n%2");
    default: return QStringLiteral("The CSV file could not be saved.\n%1\n%2");
    }
}

QString OpenFailedText(int uiLanguage)
{
    switch (uiLanguage) {
    case 0: return QStringLiteral("주행기록 파일을 열지 못했습니다.\n%1\n%2");
    case 2: return QStringLiteral("无法打开记录文件。\n%1\n%2");
    default: return QStringLiteral("The log file could not be opened.\n%1\n%2");
    }
}

QString RunFileDialog(QWidget* owner, const LogFileDialog& choice, QFileDialog::AcceptMode mode)
{
    // The dialog starts in DialogStartFolder. Open mode accepts only an existing file, while save
    // mode accepts any name.
    CFileDialog dialog(owner, {DialogStartFolder()});
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setNameFilters(choice.filters);
    dialog->setDefaultSuffix(choice.defaultSuffix);
    dialog->selectFile(choice.defaultFileName);
    return dialog.Run();
}

void SetControlFont(QWidget* control)
{
    // The skin font is applied only when it exists and the control was found.
    if (QFont* font = GetFont(SKINFONT_DEFAULT); font && control)
        control->setFont(*font);
}

// A list view in report mode: one line per row, no tree, the whole row selected, grid lines.
QWidget* MakeReportList(QWidget* parent)
{
    // The tree is configured as a flat, single-row-selection list with the log header and the log
    // delegate.
    auto* list = new QTreeView(parent);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    // The header and delegate are parented to the list, so they are deleted along with it.
    list->setHeader(new LogListHeader(list));
    list->setItemDelegate(new LogListDelegate(list));
    return list;
}

std::unique_ptr<LogFile> MakeLog(const LogPageKind& kind)
{
    // Every kind other than Obd gets a route log; mp4Layout picks the longer record layout.
    if (kind.log == LogKind::Obd)
        return std::make_unique<ObdLogFile>(kind.mp4Layout);
    return std::make_unique<RouteLogFile>(kind.mp4Layout);
}

// The route list sits 6 pixels below the top of the page, while the OBD list starts at 0.
constexpr LogPageControls kRouteLogControls{3717, 3720, 12005, 6};
constexpr LogPageControls kObdLogControls{3718, 3719, 12006, 0};

// The five pages: the 40- and 68-byte logs of the older recorders and of models 10, 11 and 19,
// the 44- and 72-byte logs of the newer ones, and the route page of the four-model dialog.
constexpr LogPageKind kLogPages[] = {
    {"CRouteLogPage", 179, &kRouteLogControls, LogKind::Route, false},
    {"CObdLogPage", 187, &kObdLogControls, LogKind::Obd, false},
    {"CMp4RouteLogPage", 193, &kRouteLogControls, LogKind::Route, true},
    {"CMp4ObdLogPage", 194, &kObdLogControls, LogKind::Obd, true},
    {"CMp4RouteLogPageV2", 193, &kRouteLogControls, LogKind::Route, true},
};

// Each page under the name the page sets give it. It edits no record, so it takes no family.
[[maybe_unused]] const bool registered = [] {
    // Registration runs during static initialisation. Each factory captures a reference into the
    // static table, which outlives every page.
    for (const LogPageKind& kind : kLogPages)
        RegisterPageFactory(kind.className,
            [&kind](const PageContext& context) { return std::make_unique<CLogPage>(kind, context); });
    return true;
}();

} // namespace

CLogPage::CLogPage(const LogPageKind& kind, const PageContext& context)
    : TemplatePage(LogPageTemplate(kind))
    , chooseOpenFile([](QWidget* owner, const LogFileDialog& d) { return RunFileDialog(owner, d, QFileDialog::AcceptOpen); })
    , chooseExportFile([](QWidget* owner, const LogFileDialog& d) { return RunFileDialog(owner, d, QFileDialog::AcceptSave); })
    , m_kind(kind)
    , m_log(MakeLog(kind))
    , m_listView(std::make_unique<CRedrawListView>())
    , m_popupFactory(context.positionPopups)
    , m_model(context.model)
    , m_uiLanguage(context.uiLanguage)
{
    if (context.drives) {
        // The context's drive function is copied into the lambda, which keeps only each drive's
        // root path.
        driveRoots = [drives = context.drives] {
            QStringList roots;
            for (const RemovableDrive& drive : drives())
                roots.append(drive.root);
            return roots;
        };
    }
}

CLogPage::~CLogPage() = default;

DialogTemplate CLogPage::LogPageTemplate(const LogPageKind& kind)
{
    // Every control is placed again when the page initialises.
    const LogPageControls& controls = *kind.controls;
    // The list is a custom control created by MakeReportList; OnInitDialog later moves it and the
    // buttons to their pixel positions.
    DialogControl list{controls.listId, ControlKind::Custom, {0, 4, 360, 196}, DlgStyle::None, QString(), MakeReportList};
    return {kind.templateId, QString(), 360, 228,
        {
            {IDC_EXPORT, ControlKind::PushButton, {300, 204, 50, 14}, DlgStyle::None, QStringLiteral("Export"), {}},
            list,
            {controls.openButtonId, ControlKind::PushButton, {240, 204, 50, 14}, DlgStyle::None, QStringLiteral("Open"), {}},
        }};
}

QTreeView* CLogPage::List() const
{
    return Item<QTreeView>(m_kind.controls->listId);
}

bool CLogPage::OnInitDialog()
{
    const LogPageControls& controls = *m_kind.controls;
    for (int id : {IDC_EXPORT, controls.openButtonId, controls.listId})
        SetControlFont(GetDlgItem(id));
    SetDlgItemText(controls.openButtonId, GetText(controls.openTextId));
    SetDlgItemText(IDC_EXPORT, GetText(kExportTextId));

    const QList<LogColumn> columns = m_log->Columns();
    QStringList titles;
    for (const LogColumn& column : columns)
        titles.append(GetText(column.titleId));
    // The model holds a reference to the log, which is why m_rows is declared after m_log.
    m_rows = std::make_unique<LogListModel>(*m_log, titles);

    // Releasing before the search empties any model rows and drops the popup, so nothing from an
    // earlier log remains.
    ReleaseLog();
    if (driveRoots)
        m_log->FindLogFile(driveRoots());
    else
        m_log->FindLogFile();
    // The list is not filled here; FillList fills it when the tab is selected.
    m_listOutOfDate = true;

    QTreeView* list = List();
    m_listView->SubclassWindow(list);
    list->setModel(m_rows.get());
    // Column widths come from the log's column table, in the same order as the titles.
    for (int c = 0; c < columns.size(); ++c)
        list->setColumnWidth(c, columns[c].width);
    // The row shown on the map is the selected one, which the double-click has just selected.
    connect(list, &QAbstractItemView::doubleClicked, this, &CLogPage::OnListDblClk);

    MoveDlgItemPixels(controls.listId, QRect(0, controls.listTop, 626, 452));
    MoveDlgItemPixels(IDC_EXPORT, QRect(530, 462, 86, 21));
    MoveDlgItemPixels(controls.openButtonId, QRect(430, 462, 86, 21));
    return true;
}

void CLogPage::FillList()
{
    // FillList does nothing before OnInitDialog has created the model, or when the log has not
    // changed, so showing the tab again does not reset the view.
    if (!m_rows || !m_listOutOfDate)
        return;
    m_rows->ShowRecords();
    m_listOutOfDate = false;
}

void CLogPage::ReleaseLog()
{
    // The model is emptied at once rather than marked, so the view never asks for a released
    // record. The flag is cleared because the list already matches the empty log.
    m_log->Release();
    // The records are gone: so are their rows.
    if (m_rows)
        m_rows->ShowRecords();
    m_listOutOfDate = false;
    OnPositionClosed();
}

bool CLogPage::OnCommand(int id, int notifyCode)
{
    if (notifyCode != BN_CLICKED)
        return false;
    if (id == IDC_EXPORT) {
        OnExport();
        return true;
    }
    if (id == m_kind.controls->openButtonId) {
        OnOpen();
        return true;
    }
    return false;
}

void CLogPage::OnOpen()
{
    // A missing chooser behaves like a cancelled dialog.
    const QString chosen = chooseOpenFile ? chooseOpenFile(this, m_log->OpenDialog()) : QString();
    if (chosen.isEmpty())
        return;
    m_log->SetPath(chosen);
    const bool opened = m_log->ReadLogFile();
    // The list is refilled even when the read fails, so it shows whatever the log holds after the
    // attempt.
    m_listOutOfDate = true;
    FillList();
    if (opened)
        return;
    // A card that does not answer gets its own text; any other failure names the file and the
    // log's error text.
    const QString text = m_log->LastAnswer() == CardAnswer::NotAnswering
        ? GetText(kCardNotAnsweringText)
        : OpenFailedText(m_uiLanguage).arg(chosen, m_log->ErrorText());
    ShowMessageBox(this, text, MB_OK | MB_ICONWARNING);
}

void CLogPage::OnExport()
{
    // An empty list, or a page not yet initialised, exports nothing and asks for no file.
    if (!m_rows || m_rows->rowCount() == 0)
        return;
    const QString target = chooseExportFile ? chooseExportFile(this, m_log->ExportDialog()) : QString();
    if (target.isEmpty())
        return;
    // The file holds what the list shows.
    const CardFileCall::Replaced written = CsvWriter::WriteCsv(target, m_rows->Titles(), m_rows->Rows());
    // Each save outcome produces its own message. For Saved nothing is shown, and for Failed the
    // message carries the target path and the writer's error text.
    switch (written.outcome) {
    case CardFileCall::SaveOutcome::Saved:
        return;
    case CardFileCall::SaveOutcome::StillHeld:
        TellCardHoldsSave(this, target, written.held);
        return;
    case CardFileCall::SaveOutcome::KeptBack:
        TellSaveKeptBack(this);
        return;
    case CardFileCall::SaveOutcome::NotAnswering:
        ShowMessageBox(this, GetText(kCardNotAnsweringText), MB_OK | MB_ICONWARNING);
        return;
    case CardFileCall::SaveOutcome::Failed:
        ShowMessageBox(this, ExportFailedText(m_uiLanguage).arg(target, written.written.errorText), MB_OK | MB_ICONWARNING);
        return;
    }
}

void CLogPage::OnListDblClk()
{
    QTreeView* list = List();
    const QModelIndexList selected = list ? list->selectionModel()->selectedRows() : QModelIndexList();
    // A row whose record was released (the dialog is closing) has no position.
    if (!selected.isEmpty() && selected.first().row() < m_log->RecordCount()) {
        const LogMapPosition position = m_log->MapPosition(selected.first().row());
        // The rectangle is in global coordinates, anchored to the page's top-left corner.
        const QRect popupRect(mapToGlobal(QPoint(kPopupLeftOfPage, 0)), kPopupSize);
        // The popup is created once. If the factory returns nothing or Create fails, m_popup stays
        // empty and the next double-click tries again.
        if (!m_popup && m_popupFactory) {
            std::unique_ptr<IPositionPopup> popup = m_popupFactory();
            if (popup
                && popup->Create(this, position.latitudeDdmm, position.latitudeFraction, position.longitudeDddmm,
                    position.longitudeFraction, m_uiLanguage)) {
                m_popup = std::move(popup);
                m_popup->Place(popupRect);
                m_popup->LoadMapPage();
            }
        }
        // An existing popup is moved to the new position and placed again at the same rectangle.
        if (m_popup) {
            m_popup->ShowPosition(position.longitude, position.latitude);
            m_popup->Place(popupRect);
        }
    }
    update();
}

void CLogPage::OnPositionClosed()
{
    // Resetting destroys the popup; HasPositionPopup reports false afterwards.
    m_popup.reset();
}

bool CLogPage::event(QEvent* event)
{
    // A position-closed event drops the popup and is consumed; every other event goes to
    // TemplatePage.
    if (event->type() == static_cast<QEvent::Type>(WM_APP_POSITION_CLOSED)) {
        OnPositionClosed();
        return true;
    }
    return TemplatePage::event(event);
}
