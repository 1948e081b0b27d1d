/*
 * Holds a dialog's actions until the card answers the paths each needs, asking without blocking
 * and polling with a timer. Actions are kept at most one per Route, in arrival order, and run from
 * the front only. An action whose paths changed while it waited is asked again before it runs.
 */
#include "app/HeldDialogRoutes.h"

#include "platform/CardTimeLimits.h"

#include <QFileDialog>

#include <algorithm>
#include <utility>

struct CHeldDialogRoutes::HeldRoute {
    HeldRoute(Route route, Paths paths, Go go)
        : route(route), asked(paths()), question(asked), paths(std::move(paths)), go(std::move(go))
    {
    }
    Route route;
    QStringList asked;
    CPathsQuestion question;
    Paths paths;
    Go go;
};

CHeldDialogRoutes::CHeldDialogRoutes(QFileDialog* dialog) : m_dialog(dialog)
{
    m_lookForAnswers.setInterval(CardTimeLimits::kWindowLooksForAnswer);
    QObject::connect(&m_lookForAnswers, &QTimer::timeout, &m_lookForAnswers, [this] { LookForAnswers(); });
}

CHeldDialogRoutes::~CHeldDialogRoutes() = default;

void CHeldDialogRoutes::Ask(Route route, Paths paths, Go go)
{
    auto asked = std::make_unique<HeldRoute>(route, std::move(paths), std::move(go));
    // A newer request for the same route replaces the older one in its place in the queue.
    const auto same = std::find_if(m_held.begin(), m_held.end(), [route](const auto& held) { return held->route == route; });
    if (same != m_held.end())
        *same = std::move(asked);
    else
        m_held.push_back(std::move(asked));
    // An answer already at hand runs at once, without waiting for the timer.
    LookForAnswers();
}

void CHeldDialogRoutes::Drop()
{
    m_lookForAnswers.stop();
    m_held.clear();
}

void CHeldDialogRoutes::LookForAnswers()
{
    // A route carried on may bring another (Qt's slot selects, and the selection comes back
    // here): the queue is read afresh after each.
    while (!m_held.empty() && m_dialog) {
        const std::optional<bool> answered = m_held.front()->question.Answer();
        if (!answered)
            break; // the card has not answered yet
        // Taken off the queue before go(), so go can queue another route.
        const std::unique_ptr<HeldRoute> route = std::move(m_held.front());
        m_held.pop_front();
        route->question.ShowNotice(*m_dialog);
        if (!*answered)
            continue;
        // Paths read afresh differ, as when the selection moved meanwhile: the new ones are asked
        // first, at the front.
        if (route->paths() != route->asked) {
            m_held.push_front(std::make_unique<HeldRoute>(route->route, std::move(route->paths), std::move(route->go)));
            continue;
        }
        route->go();
    }
    if (!m_dialog)
        m_held.clear();
    // The timer runs only while something is held.
    if (m_held.empty())
        m_lookForAnswers.stop();
    else if (!m_lookForAnswers.isActive())
        m_lookForAnswers.start();
}
