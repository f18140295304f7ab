#include "AboutDialog.h"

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

QLabel *whiteLabel(QWidget *parent, const char *name, const QString &text, const QPoint &at,
                   int pixelHeight)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setFont(PGothic(pixelHeight));
    label->setAutoFillBackground(true);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Versionform"));
    setWindowTitle(tr("Version 1.6"));
    setFont(PGothic(12));
    setFixedSize(kClientSize);

    OuterBevel = Bevel(this, "Bevel1", QRect(6, 6, 241, 209));
    EmblemFrame = WhiteShape(this, "Shape1", QRect(16, 16, 217, 97));

    EmblemPicture = Named(new platform::TImage(this), "Image1");
    EmblemPicture->move(32, 48);
    EmblemPicture->setAccessibleName(tr("ロゴ"));
    EmblemPicture->SetAutoSize(true);
    EmblemPicture->SetPicture(Emblem());

    MakerLabel = whiteLabel(this, "Label3", QStringLiteral("OrlithTOOL"), {104, 32}, 21);
    ProductLabel = whiteLabel(this, "Label2", QStringLiteral("Vostrel"), {96, 64}, 12);
    VersionLabel = whiteLabel(this, "Label4", QStringLiteral("internetVersion V1.6"), {72, 88}, 16);

    OkButton = Named(new QPushButton(tr("OK"), this), "BitBtn1");
    OkButton->setGeometry(16, 176, 217, 25);
    connect(OkButton, &QPushButton::clicked, this, Handler(this, &AboutDialog::OkButtonClick));
}

void AboutDialog::OkButtonClick()
{
    hide();
}

} // namespace app
