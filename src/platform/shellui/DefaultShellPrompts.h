#pragma once
// The shell's questions as the user sees them: message boxes for the
// confirmations, conflicts and errors (the safe answer is the default button),
// and a pop-up menu at the pointer for a right-button drop.
// Threading: user-interface thread only; every call runs a nested event loop.
#include "platform/shellui/ShellPrompts.h"

namespace platform
{

class TDefaultShellPrompts : public IShellPrompts
{
    Q_DECLARE_TR_FUNCTIONS(TDefaultShellPrompts)

public:
    bool ConfirmTrash(const QStringList &paths) override;
    bool ConfirmDeleteForGood(const QStringList &paths) override;
    // Replace, Keep Both, Skip or Cancel, with an "Apply to all" check box.
    TConflictAnswer AskConflict(const QString &source, const QString &target) override;
    bool ApplyToAll() const override { return FApplyToAll; }
    Qt::DropAction ChooseDropAction(Qt::DropActions offered, Qt::DropAction preferred) override;
    void ShowError(const QString &text) override;

private:
    bool FApplyToAll = false;
};

} // namespace platform
