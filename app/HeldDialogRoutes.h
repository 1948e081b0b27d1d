#pragma once
// Routes of Qt's file dialog (a name selected, the current row moved, Open/Save/Choose) held
// until the paths they will look at answered, without waiting for the card: each route's paths
// are asked as it comes (CPathsQuestion), and a timer looks for the answers while the window
// goes on, the user's keys and clicks reaching it at once. The routes go on in the order they
// came, each once its paths answered; one whose paths did not answer is refused with the
// dialog's card notice, and only that. A route whose paths changed while it was held (the user
// selected another name or typed another text meanwhile) is asked again with its paths as they
// are then, in its place. A route of a kind already held takes the held one's place: only the
// last selection, the last current row and the last Accept matter.

#include "app/QtDialogRoutes.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class QFileDialog;

class CHeldDialogRoutes {
public:
    enum class Route { Selection, Current, Accept };
    // The paths the route's Qt slot will look at, as the dialog is now.
    using Paths = std::function<QStringList()>;
    // Carries the route on into Qt's dialog.
    using Go = std::function<void()>;

    explicit CHeldDialogRoutes(QFileDialog* dialog);
    ~CHeldDialogRoutes();
    CHeldDialogRoutes(const CHeldDialogRoutes&) = delete;
    CHeldDialogRoutes& operator=(const CHeldDialogRoutes&) = delete;

    // Asks the route's paths, and carries it on once they answered (at once when none may wait
    // on a card and no route before it is held).
    void Ask(Route route, Paths paths, Go go);
    // Whether a route waits for its paths' answer.
    bool Held() const { return !m_held.empty(); }
    // The dialog went: the routes held go nowhere, their answers dropped.
    void Drop();

private:
    struct HeldRoute;
    // Carries on, in order, the routes whose paths answered, up to the first still asked.
    void LookForAnswers();

    QPointer<QFileDialog> m_dialog;
    std::deque<std::unique_ptr<HeldRoute>> m_held;
    QTimer m_lookForAnswers;
};
