/*
 * Keeps one chooser per owner, found again by its object name, and changes the kept values only
 * when the platform's chooser returns a choice.
 */
#include "options/CommonDialog.h"

CommonDialog::CommonDialog(QObject& owner)
    : QObject(&owner)
{
    setObjectName(QStringLiteral("cdlCommon"));
}

CommonDialog& CommonDialog::of(QObject& owner)
{
    auto* found = owner.findChild<CommonDialog*>(QStringLiteral("cdlCommon"), Qt::FindDirectChildrenOnly);
    // The constructor makes the new object a child of owner, which deletes it.
    return found ? *found : *new CommonDialog(owner);
}

void CommonDialog::showFont()
{
    if (const std::optional<FontChoice> chosen = Platform::instance().chooseFont(font))
        font = *chosen;
}

void CommonDialog::showColor()
{
    if (const std::optional<qint64> chosen = Platform::instance().chooseColor(font.color))
        font.color = *chosen;
}
