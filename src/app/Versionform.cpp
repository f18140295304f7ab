/*
 * Lays out the about box at fixed pixel positions: a bevel, a white panel, then the emblem and
 * three text lines on that panel, and the button. Each widget is created with the dialog as
 * parent, so creation order decides stacking, and whatever lies on the panel has to be made after
 * it.
 */
#include "Versionform.h"

#include "AppPictures.h"
#include "DesignFonts.h"
#include "FormBuild.h"
#include "Handler.h"
#include "platform/widgets/Image.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace app
{

namespace
{

// Returns a label owned by `parent` and sized to its text. The font is set before adjustSize(),
// which would otherwise measure with the inherited one.
QLabel *whiteLabel(QWidget *parent, const char *name, const QString &text, const QPoint &at,
                   int pixelHeight)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setFont(PGothic(pixelHeight));
    // Without this the label would not paint the white set in its palette.
    label->setAutoFillBackground(true);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

TVersionform::TVersionform(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Versionform"));
    setWindowTitle(tr("Version 1.6"));
    setFont(PGothic(12));
    setFixedSize(kClientSize);

    Bevel1 = Bevel(this, "Bevel1", QRect(6, 6, 241, 209));
    Shape1 = WhiteShape(this, "Shape1", QRect(16, 16, 217, 97));

    Image1 = Named(new platform::TImage(this), "Image1");
    Image1->move(32, 48);
    Image1->setAccessibleName(tr("ロゴ"));
    Image1->SetAutoSize(true);
    Image1->SetPicture(Emblem());

    // These three texts bypass tr(), so they read the same in each language.
    Label3 = whiteLabel(this, "Label3", QStringLiteral("OrlithTOOL"), {104, 32}, 21);
    Label2 = whiteLabel(this, "Label2", QStringLiteral("Vostrel"), {96, 64}, 12);
    Label4 = whiteLabel(this, "Label4", QStringLiteral("internetVersion V1.6"), {72, 88}, 16);

    BitBtn1 = Named(new QPushButton(tr("OK"), this), "BitBtn1");
    BitBtn1->setGeometry(16, 176, 217, 25);
    connect(BitBtn1, &QPushButton::clicked, this, Handler(this, &TVersionform::BitBtn1Click));
}

void TVersionform::BitBtn1Click()
{
    hide();
}

} // namespace app
