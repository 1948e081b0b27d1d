#include "ViewNotice.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Shares of the view's height, in 200ths: the idle picture's name ends at 80 % of it, its
// corner marks begin at 95.5 %.
constexpr int kAboveShare = 160;
constexpr int kBandShare = 31;
constexpr int kBelowShare = 9;
constexpr int kSideMargin = 24; // clear of the corner marks
} // namespace

void ViewNotice::Attach(QWidget* view)
{
    m_label = new QLabel(view);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold;"));
    // In the band between the idle picture's camera name and its lower corner marks, which
    // it would otherwise cross: the same share of the height in a view of any size.
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    layout->setSpacing(0);
    layout->addStretch(kAboveShare);
    layout->addWidget(m_label, kBandShare);
    layout->addStretch(kBelowShare);
    m_label->hide();
}

void ViewNotice::Show(const QString& text)
{
    if (!m_label)
        return;
    m_label->setText(text);
    m_label->show();
}

void ViewNotice::Hide()
{
    if (m_label)
        m_label->hide();
}

bool ViewNotice::IsShown() const
{
    return m_label && !m_label->isHidden();
}

QString ViewNotice::Text() const
{
    return m_label ? m_label->text() : QString();
}
