/*
 * Builds a form with an interval box and a count box, and converts the entries for the caller. The
 * buttons only set the dialog's result, so the caller reads the values afterwards.
 */
#include "CaptureEveryDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <cmath>

namespace app
{

CaptureEveryDialog::CaptureEveryDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CaptureEveryDialog"));
    setWindowTitle(tr("Capture Every"));
    auto *layout = new QFormLayout(this);
    IntervalBox = new QDoubleSpinBox(this);
    IntervalBox->setObjectName(QStringLiteral("CaptureEveryInterval"));
    // The lower limit keeps the interval above zero: 0.04 s is 40 ms.
    IntervalBox->setRange(0.04, 3600);
    IntervalBox->setDecimals(2);
    IntervalBox->setValue(10);
    IntervalBox->setSuffix(tr(" s"));
    CountBox = new QSpinBox(this);
    CountBox->setObjectName(QStringLiteral("CaptureEveryCount"));
    CountBox->setRange(0, 10000);
    CountBox->setValue(10);
    // The special text replaces the minimum value, so it stands for 0 only while the range starts
    // at 0.
    CountBox->setSpecialValueText(tr("to the end"));
    layout->addRow(tr("&Every:"), IntervalBox);
    layout->addRow(tr("&Captures:"), CountBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

qint64 CaptureEveryDialog::IntervalMs() const
{
    // Rounds instead of truncating, as most two-decimal values have no exact binary form; 2.5
    // gives 2500.
    return std::llround(IntervalBox->value() * 1000.0);
}

int CaptureEveryDialog::Count() const
{
    return CountBox->value();
}

} // namespace app
