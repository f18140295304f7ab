/*
 * Puts the shell's questions into message boxes and a pop-up menu and turns the button or entry
 * chosen into the caller's answer. The two confirmations share AskYesNo. AskConflict also leaves
 * its check box state in FApplyToAll, which the caller reads through ApplyToAll before the next
 * conflict replaces it.
 */
#include "platform/shellui/DefaultShellPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace platform
{

namespace
{

bool AskYesNo(QMessageBox::Icon icon, const QString &text, const QString &yesText)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton *yes = box.addButton(yesText, QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(QMessageBox::Cancel);
    // Cancel answers both Enter and Escape, and closing the window counts as Escape, so true
    // requires the other button to be chosen.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

bool TDefaultShellPrompts::ConfirmTrash(const QStringList &paths)
{
    return AskYesNo(QMessageBox::Question, TrashQuestion(paths), tr("Move to Trash"));
}

bool TDefaultShellPrompts::ConfirmDeleteForGood(const QStringList &paths)
{
    return AskYesNo(QMessageBox::Warning, DeleteQuestion(paths), tr("Delete"));
}

TConflictAnswer TDefaultShellPrompts::AskConflict(const QString &source, const QString &target)
{
    const QFileInfo to(target);
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    tr("\"%1\" already exists in \"%2\".\nReplace it with \"%3\"?")
                        .arg(to.fileName(), to.absolutePath(), source),
                    QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *replace = box.addButton(tr("Replace"), QMessageBox::AcceptRole);
    QPushButton *keepBoth = box.addButton(tr("Keep Both"), QMessageBox::AcceptRole);
    QPushButton *skip = box.addButton(tr("Skip"), QMessageBox::RejectRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Enter passes over this one item, while Escape or closing the box cancels.
    box.setDefaultButton(skip);
    box.setEscapeButton(cancel);
    auto *all = new QCheckBox(tr("Apply to all")); // the box owns it
    box.setCheckBox(all);
    box.exec();
    // Set on every call, so a tick from an earlier conflict does not linger. A tick together with
    // Cancel is dropped.
    FApplyToAll = all->isChecked() && box.clickedButton() != cancel;
    if (box.clickedButton() == replace)
        return TConflictAnswer::Replace;
    if (box.clickedButton() == keepBoth)
        return TConflictAnswer::KeepBoth;
    if (box.clickedButton() == skip)
        return TConflictAnswer::Skip;
    return TConflictAnswer::Cancel;
}

Qt::DropAction TDefaultShellPrompts::ChooseDropAction(Qt::DropActions offered,
                                                      Qt::DropAction preferred)
{
    QMenu menu;
    struct TEntry {
        Qt::DropAction action;
        const char *text;
    };
    // QT_TR_NOOP only marks the texts for translation; tr() looks them up when the entry is added.
    const TEntry entries[] = {{Qt::CopyAction, QT_TR_NOOP("Copy Here")},
                              {Qt::MoveAction, QT_TR_NOOP("Move Here")},
                              {Qt::LinkAction, QT_TR_NOOP("Link Here")}};
    for (const TEntry &e : entries) {
        if (!offered.testFlag(e.action))
            continue;
        QAction *a = menu.addAction(tr(e.text));
        a->setData(int(e.action));
        if (e.action == preferred)
            menu.setDefaultAction(a);
    }
    menu.addSeparator();
    menu.addAction(tr("Cancel"));
    QAction *chosen = menu.exec(QCursor::pos());
    // A dismissed menu returns no action, and the Cancel entry carries no data; both mean that
    // nothing is dropped.
    if (!chosen || !chosen->data().isValid())
        return Qt::IgnoreAction;
    return Qt::DropAction(chosen->data().toInt());
}

void TDefaultShellPrompts::ShowError(const QString &text)
{
    QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                         text);
}

} // namespace platform
