/*
 * Answers requests for the two overflow arrows with the program's own SVG resources and passes the
 * others on to the base style.
 */
#include "platform/ApplicationStyle.h"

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
        case SP_ToolBarHorizontalExtensionButton: return QIcon(QStringLiteral(":/icons/more.svg"));
        case SP_ToolBarVerticalExtensionButton: return QIcon(QStringLiteral(":/icons/more-down.svg"));
        default: return QProxyStyle::standardIcon(icon, option, widget);
        }
    }
};

} // namespace

void installApplicationStyle()
{
    // QApplication takes ownership of the style object, so nothing here deletes it.
    QApplication::setStyle(new ApplicationStyle);
}
