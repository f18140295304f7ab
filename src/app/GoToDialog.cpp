/*
 * Turns one typed line into a position in milliseconds. Parse does the whole conversion without
 * touching the dialog and returns either the position or an error text. The accept method runs it
 * on the entry, and only a position closes the dialog and becomes the result of Target.
 */
#include "GoToDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace app
{

GoToDialog::GoToDialog(double frameRate, QWidget *parent) : QDialog(parent), FFrameRate(frameRate)
{
    setObjectName(QStringLiteral("GoToDialog"));
    setWindowTitle(tr("Go To"));
    auto *layout = new QVBoxLayout(this);
    auto *prompt = new QLabel(tr("Time (HH:MM:SS.mmm or seconds) or frame (#1234):"), this);
    TargetEdit = new QLineEdit(this);
    TargetEdit->setObjectName(QStringLiteral("GoToEdit"));
    prompt->setBuddy(TargetEdit);
    ErrorLabel = new QLabel(this);
    ErrorLabel->setObjectName(QStringLiteral("GoToError"));
    ErrorLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    ErrorLabel->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &GoToDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GoToDialog::reject);
    layout->addWidget(prompt);
    layout->addWidget(TargetEdit);
    layout->addWidget(ErrorLabel);
    layout->addWidget(buttons);
}

std::variant<qint64, QString> GoToDialog::Parse(const QString &text, double frameRate)
{
    const QString entry = text.trimmed();
    static const QRegularExpression frame(QStringLiteral("^#(\\d{1,9})$"));
    if (const auto match = frame.match(entry); match.hasMatch()) {
        // Checked only for frame entries, so times still work without a rate. At 25 frames a
        // second #1234 gives 49360 ms.
        if (frameRate <= 0)
            return tr("This video states no frame rate: give a time instead.");
        return qint64(std::llround(match.captured(1).toLongLong() * 1000.0 / frameRate));
    }
    // The last group takes up to seven digits so that plain seconds like 5400 fit. It also lets
    // "1:234" through, for the range check below to name the fault.
    static const QRegularExpression clock(QStringLiteral(
        "^(?:(?:(\\d{1,3}):)?(\\d{1,2}):)?(\\d{1,2}|\\d{1,7}(?=$|\\.))(?:\\.(\\d{1,3}))?$"));
    const auto match = clock.match(entry);
    if (entry.isEmpty() || !match.hasMatch())
        return tr("\"%1\" is no time (HH:MM:SS.mmm or seconds) and no frame "
                  "number (#1234).")
            .arg(entry);
    const bool hasMinutes = !match.captured(2).isEmpty();
    const qint64 hours = match.captured(1).toLongLong();
    const qint64 minutes = match.captured(2).toLongLong();
    const qint64 seconds = match.captured(3).toLongLong();
    // Only parts below a larger unit are limited: "90:00" is 90 minutes, "1:75:00" is refused.
    if (hasMinutes && (seconds > 59 || (!match.captured(1).isEmpty() && minutes > 59)))
        return tr("\"%1\": minutes and seconds run from 0 to 59.").arg(entry);
    // Padding on the right makes ".5" 500 ms, not 5; no fraction gives 0.
    const qint64 fraction = match.captured(4).leftJustified(3, QLatin1Char('0')).toLongLong();
    // "1:02:03.5" gives 3723 * 1000 + 500 = 3723500.
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction;
}

void GoToDialog::accept()
{
    const auto parsed = Parse(TargetEdit->text(), FFrameRate);
    if (const QString *error = std::get_if<QString>(&parsed)) {
        ErrorLabel->setText(*error);
        ErrorLabel->show();
        TargetEdit->setFocus();
        TargetEdit->selectAll();
        return;
    }
    // Stored before the base class closes the dialog, so Target is valid once exec returns.
    FTarget = std::get<qint64>(parsed);
    QDialog::accept();
}

} // namespace app
