/*
 * Runs the map popup: a template with one web view, which OnInitDialog sizes in pixels, hands to
 * CMapBrowser and covers with an Escape shortcut, and a map page written for it. Create keeps the
 * NMEA parts that OnInitDialog joins into positions. Navigate and ShowPosition go through the
 * browser. OnCancel releases the browser and tells the owner.
 */
#include "PositionDlg.h"

#include "MapPage.h"
#include "MapPageFolder.h"

#include "platform/WindowMessages.h"
#include "platform/ui/WinUser.h"

#include <QShortcut>
#include <QWebEngineView>

namespace {
constexpr int kBrowserWidth = 471;
constexpr int kBrowserHeight = 681;
} // namespace

// The owner is the window that receives the closing message.
CPositionDlg::CPositionDlg(QWidget* owner) : TemplateDialog(Template132()), m_owner(owner) {}

CPositionDlg::~CPositionDlg() = default;

DialogTemplate CPositionDlg::Template132()
{
    DialogTemplate dialogTemplate;
    dialogTemplate.id = kTemplateId;
    dialogTemplate.caption = QStringLiteral("Position");
    dialogTemplate.cx = 314; // 471 x 681 pixels
    dialogTemplate.cy = 419;
    DialogControl browser;
    browser.id = IDC_POSITION_BROWSER;
    browser.kind = ControlKind::Custom;
    browser.rect = {0, 0, 314, 419};
    browser.create = [](QWidget* parent) -> QWidget* { return new QWebEngineView(parent); };
    dialogTemplate.controls.push_back(browser);
    return dialogTemplate;
}

bool CPositionDlg::Create(std::uint16_t latDegMin, std::uint16_t latFraction, std::uint16_t lonDegMin,
    std::uint16_t lonFraction, int language)
{
    if (IsCreated())
        return false;
    m_latDegMin = latDegMin;
    m_latFraction = latFraction;
    m_lonDegMin = lonDegMin;
    m_lonFraction = lonFraction;
    m_language = language;
    return TemplateDialog::Create(m_owner);
}

bool CPositionDlg::OnInitDialog()
{
    m_browser.SetView(Item<QWebEngineView>(IDC_POSITION_BROWSER));
    // The map keeps the keys it is given, Escape too: as a shortcut of the popup's window,
    // Escape closes the popup wherever the focus is.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &CPositionDlg::reject);
    // The template's sizes are dialog units, so the view is set to its exact pixel size here.
    MoveDlgItemPixels(IDC_POSITION_BROWSER, QRect(0, 0, kBrowserWidth, kBrowserHeight));
    m_pagePath = CMapPage::Write(CMapPageFolder::ForProcess().Path(), m_language, CMapPage::UserOptions());
    // Example: latDegMin 4807 and latFraction 1234 give 4807 + 0.1234 = 4807.1234, the ddmm.mmmm
    // form ShowPosition takes. The parts are unsigned, so this start is never negative.
    m_latitude = m_latDegMin + m_latFraction * 0.0001;
    m_longitude = m_lonDegMin + m_lonFraction * 0.0001;
    return true;
}

bool CPositionDlg::Navigate()
{
    return m_browser.Navigate(m_pagePath);
}

void CPositionDlg::ShowPosition(double longitude, double latitude)
{
    // The position is stored after the call whatever the script did, so CurrentLongitude and
    // CurrentLatitude follow every request.
    m_browser.CallScript(CMapPage::SetLatLagCall(longitude, latitude, -1));
    m_longitude = longitude;
    m_latitude = latitude;
}

bool CPositionDlg::OnCommand(int id, int notifyCode)
{
    if (id == IDCANCEL && notifyCode == BN_CLICKED) {
        OnCancel();
        return true;
    }
    return false;
}

void CPositionDlg::OnCancel()
{
    m_browser.Release();
    // The browser is released on every cancel, but the flag lets only the first one post, so the
    // owner hears of the closing once however often it is cancelled.
    if (m_closePosted)
        return;
    m_closePosted = true;
    PostMessage(m_owner, WM_APP_POSITION_CLOSED, 0, 0);
}
