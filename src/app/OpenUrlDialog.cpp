/*
 * Builds a fixed-size prompt that leaves the typed address in its URL box, where the caller can
 * read it once either button has set the dialog's result.
 */
#include "OpenUrlDialog.h"

#include "DesignFonts.h"
#include "FormBuild.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace app
{

OpenUrlDialog::OpenUrlDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelectURL"));
    setWindowTitle(tr("Open URL"));
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(kClientSize);
    // With no primary screen the dialog keeps its default position. Centring uses the client size
    // alone: a 1920 x 1080 screen at the origin puts it at 810, 510.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect bounds(QPoint(), kClientSize);
        bounds.moveCenter(screen->geometry().center());
        move(bounds.topLeft());
    }

    URL = Named(new QLineEdit(QStringLiteral("mms://"), this), "URL");
    URL->setGeometry(0, 2, 297, 21);
    URL->setAccessibleName(tr("URL"));
    btOK = Named(new QPushButton(tr("&OK"), this), "btOK");
    btOK->setGeometry(0, 34, 75, 25);
    btOK->setDefault(true);
    btCancel = Named(new QPushButton(tr("&Cancel"), this), "btCancel");
    btCancel->setGeometry(224, 34, 75, 25);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace app
