/*
 * Replaces the application's style with a proxy that answers two requests, those for the extension
 * arrows, with the program's own pictures and passes other standard icons on to the platform's
 * style.
 */
#include "platform/ApplicationStyle.h"

#include "platform/Pictures.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>

namespace {

class ApplicationStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (icon) {
        case SP_ToolBarHorizontalExtensionButton: return ownPicture(QStringLiteral("more"));
        case SP_ToolBarVerticalExtensionButton: return ownPicture(QStringLiteral("more-down"));
        default: return QProxyStyle::standardIcon(icon, option, widget);
        }
    }
};

} // namespace

void installApplicationStyle()
{
    // QApplication takes ownership of the style.
    QApplication::setStyle(new ApplicationStyle);
}
