#pragma once
// What the Device Settings dialog asks of the page on its Information tab (the route or OBD
// log page): whether a log was found, showing the list when the tab is shown, and releasing
// the log records and the Position popup before the dialog saves or closes.

#include "platform/CardAnswer.h"

#include <QString>

class InformationPage {
public:
    virtual ~InformationPage() = default;
    // The log the page found or opened; empty when the card has none.
    virtual QString LogPath() const = 0;
    // How the card answered the last search or read of the log: NotAnswering when it held it.
    virtual CardAnswer LogAnswer() const = 0;
    // Lists the records the page holds (the list is built again only when they changed).
    virtual void FillList() = 0;
    // Frees the records and ends the Position popup.
    virtual void ReleaseLog() = 0;
};
