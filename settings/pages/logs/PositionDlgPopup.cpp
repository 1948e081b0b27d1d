/*
 * Puts the Position dialog behind the popup interface. Create makes and owns the dialog, and the
 * other calls forward to it, doing nothing before it exists. Factory gives pages a maker of new
 * popups.
 */
#include "settings/pages/logs/PositionDlgPopup.h"

#include "player/PositionDlg.h"

CPositionDlgPopup::CPositionDlgPopup() = default;
CPositionDlgPopup::~CPositionDlgPopup() = default;

bool CPositionDlgPopup::Create(QWidget* parent, quint16 latitudeDdmm, quint16 latitudeFraction,
    quint16 longitudeDddmm, quint16 longitudeFraction, int uiLanguage)
{
    // A second Create fails and keeps the first dialog.
    if (m_dialog)
        return false;
    m_dialog = std::make_unique<CPositionDlg>(parent);
    // The dialog stays owned even when its own Create fails, so later calls still reach it.
    return m_dialog->Create(latitudeDdmm, latitudeFraction, longitudeDddmm, longitudeFraction, uiLanguage);
}

void CPositionDlgPopup::LoadMapPage()
{
    if (m_dialog)
        m_dialog->Navigate();
}

void CPositionDlgPopup::ShowPosition(double longitude, double latitude)
{
    if (m_dialog)
        m_dialog->ShowPosition(longitude, latitude);
}

void CPositionDlgPopup::Place(const QRect& screenRect)
{
    if (!m_dialog)
        return;
    m_dialog->setGeometry(screenRect);
    m_dialog->show();
    m_dialog->raise();
}

PositionPopupFactory CPositionDlgPopup::Factory()
{
    return [] { return std::make_unique<CPositionDlgPopup>(); };
}
