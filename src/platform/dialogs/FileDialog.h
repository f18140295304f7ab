#pragma once
// TFileDialog: an open- or save-file dialog configured the way the program's
// windows describe theirs: a filter of "description|patterns" pairs and a
// default extension. Execute runs the modal dialog and, when the user
// confirms, stores the chosen host path in FileName.
//
// What runs can be replaced per dialog (SetRunner): tests give it a function
// that returns a path (or nothing, for a cancel) instead of blocking on a
// modal window. A plain value object; user-interface thread only.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace platform
{

class TFileDialog
{
public:
    enum class Kind { Open, Save };

    // Returns the chosen host path, or nothing when the user cancelled.
    using Runner = std::function<std::optional<QString>(const TFileDialog &dialog)>;

    explicit TFileDialog(Kind kind);

    Kind DialogKind() const { return FKind; }

    // "JPEGファイル (*.jpg)|*.jpg": description and patterns in turns, "|" between.
    QString Filter;
    // "*.jpg", ".jpg" or "jpg": added to a typed name without an extension.
    QString DefaultExt;
    // The chosen host path after Execute returned true.
    QString FileName;
    // The folder the dialog starts in while no file was chosen yet; empty:
    // the dialog's own choice.
    QString Directory;

    // Filter in the form the Qt file dialog takes ("desc (*.a *.b);;...").
    QString QtFilter() const;
    // DefaultExt without leading "*" and ".".
    QString Suffix() const;

    void SetRunner(Runner runner) { FRunner = std::move(runner); }

    // Runs the dialog; true and FileName set when the user confirmed a name.
    bool Execute(QWidget *parent);

private:
    std::optional<QString> runModal(QWidget *parent) const;

    Kind FKind;
    Runner FRunner;
};

} // namespace platform
