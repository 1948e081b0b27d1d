#include "ViewNotice.h"

#include <QLabel>
#include <QVBoxLayout>

void ViewNotice::Attach(QWidget* view)
{
    m_label = new QLabel(view);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold;"));
    // Below the idle picture's camera sign and its name, which it would otherwise cross.
    auto* layout = new QVBoxLayout(view);
    layout->addStretch(17);
    layout->addWidget(m_label);
    layout->addStretch(3);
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
