/*
 * Builds a child page from its template once, under parent, sizing it to the template and running
 * OnInitDialog before its texts are fitted.
 */
#include "TemplatePage.h"

TemplatePage::TemplatePage(DialogTemplate dialogTemplate)
    : QWidget(nullptr)
    , DialogItems(std::move(dialogTemplate))
{
}

TemplatePage::~TemplatePage() = default;

bool TemplatePage::Create(QWidget* parent)
{
    if (m_created)
        return false;
    setParent(parent);
    resize(BuildControls(this));
    m_created = true;
    OnInitDialog();
    FitTextsToFreeRoom(this);
    if (parent && parent->isVisible())
        show();
    return true;
}

bool TemplatePage::OnInitDialog()
{
    return true;
}
