#include "settings/pages/logs/LogPage.h"

#include "app/RedrawListView.h"
#include "app/ResourceManager.h"
#include "card/CsvWriter.h"
#include "platform/WindowMessages.h"
#include "platform/ui/MessageBox.h"
#include "settings/pages/logs/LogListDelegate.h"
#include "settings/pages/logs/LogListHeader.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kExportTextId = 12004;
constexpr int kPopupLeftOfPage = 650;
constexpr QSize kPopupSize(471, 729);

// The page's own warnings, in the UI language (0 Korean, 1 English, 2 Chinese); %1 is the file,
// %2 the system's reason.
QString ExportFailedText(int uiLanguage)
{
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
    QFileDialog dialog(owner);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(choice.filters);
    dialog.setDefaultSuffix(choice.defaultSuffix);
    dialog.selectFile(choice.defaultFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void SetControlFont(QWidget* control)
{
    if (QFont* font = GetFont(SKINFONT_DEFAULT); font && control)
        control->setFont(*font);
}

} // namespace

CLogPage::CLogPage(const LogPageControls& controls, std::unique_ptr<LogFile> log, int model, int uiLanguage,
    PositionPopupFactory popupFactory)
    : TemplatePage(LogPageTemplate(controls))
    , chooseOpenFile([](QWidget* owner, const LogFileDialog& d) { return RunFileDialog(owner, d, QFileDialog::AcceptOpen); })
    , chooseExportFile([](QWidget* owner, const LogFileDialog& d) { return RunFileDialog(owner, d, QFileDialog::AcceptSave); })
    , m_controls(controls)
    , m_log(std::move(log))
    , m_listView(std::make_unique<CRedrawListView>())
    , m_popupFactory(std::move(popupFactory))
    , m_model(model)
    , m_uiLanguage(uiLanguage)
{
}

CLogPage::~CLogPage() = default;

LogPageControls CLogPage::RouteLogControls(int templateId)
{
    return {templateId, 3717, 3720, 12005, 6};
}

LogPageControls CLogPage::ObdLogControls(int templateId)
{
    return {templateId, 3718, 3719, 12006, 0};
}

void CLogPage::SearchDrivesOf(const PageContext& context)
{
    if (!context.drives)
        return;
    driveRoots = [drives = context.drives] {
        QStringList roots;
        for (const RemovableDrive& drive : drives())
            roots.append(drive.root);
        return roots;
    };
}

DialogTemplate CLogPage::LogPageTemplate(const LogPageControls& controls)
{
    // Every control is placed again when the page initialises.
    return {controls.templateId, QString(), 360, 228,
        {
            {IDC_EXPORT, ControlKind::PushButton, {300, 204, 50, 14}, DlgStyle::None, QStringLiteral("Export"), {}},
            {controls.listId, ControlKind::ListView, {0, 4, 360, 196}, DlgStyle::None, QString(), {}},
            {controls.openButtonId, ControlKind::PushButton, {240, 204, 50, 14}, DlgStyle::None, QStringLiteral("Open"), {}},
        }};
}

QTreeWidget* CLogPage::List() const
{
    return Item<QTreeWidget>(m_controls.listId);
}

bool CLogPage::OnInitDialog()
{
    for (int id : {IDC_EXPORT, m_controls.openButtonId, m_controls.listId})
        SetControlFont(GetDlgItem(id));
    SetDlgItemText(m_controls.openButtonId, GetText(m_controls.openTextId));
    SetDlgItemText(IDC_EXPORT, GetText(kExportTextId));

    ReleaseLog();
    if (driveRoots)
        m_log->FindLogFile(driveRoots());
    else
        m_log->FindLogFile();

    QTreeWidget* list = List();
    m_listView->SubclassWindow(list);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setItemDelegate(new LogListDelegate(list));
    list->setHeader(new LogListHeader(list));
    // The row shown on the map is the selected one, which the double-click has just selected.
    connect(list, &QAbstractItemView::doubleClicked, this, &CLogPage::OnListDblClk);
    InsertColumns();

    MoveDlgItemPixels(m_controls.listId, QRect(0, m_controls.listTop, 626, 452));
    MoveDlgItemPixels(IDC_EXPORT, QRect(530, 462, 86, 21));
    MoveDlgItemPixels(m_controls.openButtonId, QRect(430, 462, 86, 21));
    return true;
}

void CLogPage::InsertColumns()
{
    QTreeWidget* list = List();
    const QList<LogColumn> columns = m_log->Columns();
    auto* header = new QTreeWidgetItem;
    for (int c = 0; c < columns.size(); ++c)
        header->setText(c, GetText(columns[c].titleId));
    list->setColumnCount(int(columns.size()));
    list->setHeaderItem(header);
    for (int c = 0; c < columns.size(); ++c)
        list->setColumnWidth(c, columns[c].width);
}

void CLogPage::FillList()
{
    QTreeWidget* list = List();
    if (!list)
        return;
    list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(m_log->RecordCount());
    for (int row = 0; row < m_log->RecordCount(); ++row)
        rows.append(new QTreeWidgetItem(m_log->RowTexts(row)));
    list->addTopLevelItems(rows);
}

void CLogPage::ReleaseLog()
{
    m_log->Release();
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
    if (id == m_controls.openButtonId) {
        OnOpen();
        return true;
    }
    return false;
}

void CLogPage::OnOpen()
{
    const QString chosen = chooseOpenFile ? chooseOpenFile(this, m_log->OpenDialog()) : QString();
    if (chosen.isEmpty())
        return;
    m_log->SetPath(chosen);
    const bool opened = m_log->ReadLogFile();
    FillList();
    if (!opened)
        ShowMessageBox(this, OpenFailedText(m_uiLanguage).arg(chosen, m_log->ErrorText()), MB_OK | MB_ICONWARNING);
}

void CLogPage::OnExport()
{
    QTreeWidget* list = List();
    if (!list || list->topLevelItemCount() == 0)
        return;
    const QString target = chooseExportFile ? chooseExportFile(this, m_log->ExportDialog()) : QString();
    if (target.isEmpty())
        return;

    // The file holds what the list shows.
    QStringList titles;
    const QTreeWidgetItem* header = list->headerItem();
    for (int c = 0; c < list->columnCount(); ++c)
        titles.append(header->text(c));
    QList<QStringList> rows;
    rows.reserve(list->topLevelItemCount());
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells.append(item->text(c));
        rows.append(cells);
    }
    QString error;
    if (!CsvWriter::WriteCsv(target, titles, rows, &error))
        ShowMessageBox(this, ExportFailedText(m_uiLanguage).arg(target, error), MB_OK | MB_ICONWARNING);
}

void CLogPage::OnListDblClk()
{
    QTreeWidget* list = List();
    const QModelIndexList selected = list ? list->selectionModel()->selectedRows() : QModelIndexList();
    // A row whose record was released (the dialog is closing) has no position.
    if (!selected.isEmpty() && selected.first().row() < m_log->RecordCount()) {
        const LogMapPosition position = m_log->MapPosition(selected.first().row());
        const QRect popupRect(mapToGlobal(QPoint(kPopupLeftOfPage, 0)), kPopupSize);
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
        if (m_popup) {
            m_popup->ShowPosition(position.longitude, position.latitude);
            m_popup->Place(popupRect);
        }
    }
    update();
}

void CLogPage::OnPositionClosed()
{
    m_popup.reset();
}

bool CLogPage::event(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(WM_APP_POSITION_CLOSED)) {
        OnPositionClosed();
        return true;
    }
    return TemplatePage::event(event);
}
