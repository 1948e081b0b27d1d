#pragma once
// The log pages' map popup in the program: the main window's Position dialog behind the
// pages' popup interface.

#include "settings/pages/logs/PositionPopup.h"

#include <memory>

class CPositionDlg;

class CPositionDlgPopup : public IPositionPopup {
public:
    CPositionDlgPopup();
    ~CPositionDlgPopup() override;

    bool Create(QWidget* parent, quint16 latitudeDdmm, quint16 latitudeFraction, quint16 longitudeDddmm,
        quint16 longitudeFraction, int uiLanguage) override;
    void LoadMapPage() override;
    void ShowPosition(double longitude, double latitude) override;
    void Place(const QRect& screenRect) override;

    CPositionDlg* Dialog() const { return m_dialog.get(); }

    static PositionPopupFactory Factory();

private:
    std::unique_ptr<CPositionDlg> m_dialog;
};
