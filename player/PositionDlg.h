#pragma once
// The modeless "Position" popup (template 132) that the route-log and OBD-log pages open to
// show a log row's position on the map. Its owner creates it, navigates it once to its page
// (Navigate), moves the marker with ShowPosition for every row, and destroys it when the
// popup reports its closing: Escape (also while the map has the focus) or the close box
// post WM_APP_POSITION_CLOSED (33771, wParam 0, lParam 0) to the owner, once, and from then
// on the popup calls nothing in its page; the window itself stays until the owner deletes it.

#include "MapBrowser.h"

#include "platform/ui/TemplateDialog.h"

#include <QPointer>

#include <cstdint>

class CPositionDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 132;
    static constexpr int IDC_POSITION_BROWSER = 32784;

    explicit CPositionDlg(QWidget* owner);
    ~CPositionDlg() override;

    static DialogTemplate Template132();

    // Stores the start position (NMEA parts as the log records hold them: degrees x 100 +
    // whole minutes, and the minute's fraction x 10000) and the UI language, writes the page
    // and shows the popup; false when it was created already.
    bool Create(std::uint16_t latDegMin, std::uint16_t latFraction, std::uint16_t lonDegMin,
        std::uint16_t lonFraction, int language);
    // Loads the page into the popup's browser (the first call only).
    bool Navigate();
    // Moves the marker to the position: NMEA ddmm.mmmm, negative for south and west. Nothing
    // is called while either value is 0, before the page has loaded or after the closing; the
    // position is kept all the same.
    void ShowPosition(double longitude, double latitude);

    QString PagePath() const { return m_pagePath; }
    CMapBrowser& Browser() { return m_browser; }
    double CurrentLongitude() const { return m_longitude; }
    double CurrentLatitude() const { return m_latitude; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;

private:
    void OnCancel();

    QPointer<QWidget> m_owner;
    CMapBrowser m_browser;
    QString m_pagePath;
    std::uint16_t m_latDegMin = 0;
    std::uint16_t m_latFraction = 0;
    std::uint16_t m_lonDegMin = 0;
    std::uint16_t m_lonFraction = 0;
    double m_longitude = 0.0;
    double m_latitude = 0.0;
    int m_language = 0;
    bool m_closePosted = false;
};
