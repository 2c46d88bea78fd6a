/*
 * Shows a small fixed-size dialog whose picture and texts are painted by hand in paintEvent(),
 * with one real button laid over them to close it.
 */
#include "reader/frmAbout.h"

#include "platform/frmWorking.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPainter>
#include <QPushButton>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(480, 320);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // In the 480 by 320 box this puts the button at 370, 276, leaving 20 pixels to its right and
    // 16 below.
    cmdOk->setGeometry(width() - 110, height() - 44, 90, 28);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::close);
    // Comes last, when the final size is set.
    CentreWindow(this);
}

void frmAbout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture fills the whole dialog, so it is painted first and the texts go over it.
    QIcon(QStringLiteral(":/icons/about.svg")).paint(&painter, rect());
    QFont title = font();
    // Scaled from the dialog's own font: 10 points become 22.
    title.setPointSizeF(title.pointSizeF() * 2.2);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(60, 30, 10));
    painter.drawText(QRect(20, 170, width() - 40, 50), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Lectoria"));
    painter.setFont(font());
    // This area ends at 218 + 44 = 262, above the button's top edge at 276.
    painter.drawText(
        QRect(20, 218, width() - 40, 44), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
        QStringLiteral("A Bible reader with study notes.\nVersion %1. The King James Version text is in the "
                       "public domain.")
            .arg(QStringLiteral(LECTORIA_VERSION)));
}
