/*
 * Turns the program's description of a file dialog into Qt's form and runs it. Execute takes its
 * answer from the runner when one is set and from the modal QFileDialog otherwise, and treats both
 * answers alike. FileName is both input and output: it preselects a file, and a confirmed choice
 * replaces it.
 */
#include "FileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace platform
{

TFileDialog::TFileDialog(Kind kind) : FKind(kind) {}

QString TFileDialog::QtFilter() const
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps by pairs; a last part without a partner is dropped, so "A|*.a|B" yields the filter for
    // A alone.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString &description = parts[i];
        // A description that shows its patterns already is taken as it stands.
        if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString TFileDialog::Suffix() const
{
    QString suffix = DefaultExt;
    // "*.jpg" loses "*" and then ".", leaving "jpg"; "*.*" ends up empty, which means no default
    // suffix.
    while (suffix.startsWith(QLatin1Char('*')) || suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    return suffix;
}

bool TFileDialog::Execute(QWidget *parent)
{
    const std::optional<QString> chosen = FRunner ? FRunner(*this) : runModal(parent);
    // An empty path counts as a cancel, and FileName then keeps its earlier value.
    if (!chosen || chosen->isEmpty())
        return false;
    FileName = *chosen;
    return true;
}

std::optional<QString> TFileDialog::runModal(QWidget *parent) const
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(FKind == Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(FKind == Kind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program's save dialogs replace an existing file without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QtFilter());
    dialog.setDefaultSuffix(Suffix());
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    else if (!Directory.isEmpty())
        dialog.setDirectory(Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
