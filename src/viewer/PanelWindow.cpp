#include "viewer/PanelWindow.h"

#include "imgshare/DispTypes.h"
#include "imgshare/PanelItems.h"
#include "imgshare/View.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>

namespace viewer
{

QString TPanelWindow::EmptyFolderText()
{
    return tr("This folder is empty.");
}

TPanelWindow::TPanelWindow(QWidget *parent)
    : QMainWindow(parent), FPanel(std::make_unique<imgpanel::TImgPanel>())
{
    imgpanel::TImgPanel &panel = *FPanel;
    panel.SetMultiSelect(true);
    panel.View().DispTypes().SetHidden(false);
    panel.SetEmptyText(EmptyFolderText());
    panel.OnChangeFolder = [this](platform::TObject *) { FolderShown(); };
    panel.OnMouseWheel = [this](platform::TObject *, Qt::KeyboardModifiers, int delta,
                                const QPoint &, bool &handled) {
        Wheel(delta);
        handled = true;
    };
    setCentralWidget(FPanel.get());
    panel.setAccessibleName(tr("Files"));
    // The grid has the keys from the start.
    panel.setFocus(Qt::OtherFocusReason);

    QMenu *go = menuBar()->addMenu(tr("&Go"));
    connect(AddAction(go, tr("&Back"), {QKeySequence(Qt::ALT | Qt::Key_Left)}), &QAction::triggered,
            this, [this] { GoBack(); });
    connect(AddAction(go, tr("&Forward"), {QKeySequence(Qt::ALT | Qt::Key_Right)}),
            &QAction::triggered, this, [this] { GoForward(); });
    connect(AddAction(go, tr("&Up"),
                      {QKeySequence(Qt::ALT | Qt::Key_Up), QKeySequence(Qt::Key_Backspace)}),
            &QAction::triggered, this, [this] { GoUp(); });
    QMenu *view = menuBar()->addMenu(tr("&View"));
    FShowHidden = AddAction(view, tr("Show &Hidden Files"), {QKeySequence(Qt::CTRL | Qt::Key_H)});
    FShowHidden->setCheckable(true);
    connect(FShowHidden, &QAction::toggled, this, [this](bool on) { SetShowHidden(on); });
    for (QMenu *menu : {go, view})
        connect(
            menu, &QMenu::aboutToHide, this, [this] { GiveKeysBackToGrid(); },
            Qt::QueuedConnection);
}

// A menu closed with Escape leaves the menu bar in its keyboard mode, holding
// the keys until Tab; a further Escape ends that mode and the grid takes the
// keys again, whichever way the menu closed.
void TPanelWindow::GiveKeysBackToGrid()
{
    if (QApplication::activePopupWidget())
        return; // the user went on to the next menu
    if (menuBar()->hasFocus()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menuBar(), &escape);
    }
    FPanel->setFocus(Qt::PopupFocusReason);
}

TPanelWindow::~TPanelWindow()
{
    // The panel goes before the window's own members it reports to.
    FPanel->OnChangeFolder = nullptr;
    FPanel.reset();
}

QAction *TPanelWindow::AddAction(QMenu *menu, const QString &text, const QList<QKeySequence> &keys)
{
    QAction *action = menu->addAction(text);
    action->setShortcuts(keys);
    // The keys work wherever the focus is in the window, the menu bar hidden or not.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

bool TPanelWindow::ShowFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    FPanel->SetFolder(QDir::cleanPath(info.absoluteFilePath()));
    return FPanel->GetFolderPath() == QDir::cleanPath(info.absoluteFilePath());
}

void TPanelWindow::FolderShown()
{
    const QString now = FPanel->GetFolderPath();
    if (now == FFolder)
        return; // a re-read of the same folder
    if (!FHistoryMove && !FFolder.isEmpty()) {
        FBack.append(FFolder);
        FForward.clear();
    }
    FFolder = now;
    setWindowTitle(now);
}

bool TPanelWindow::GoTo(const QString &path)
{
    const QString from = FFolder;
    if (!ShowFolder(path))
        return false;
    return FFolder != from;
}

bool TPanelWindow::GoUp()
{
    if (FFolder.isEmpty() || QDir(FFolder).isRoot())
        return false;
    const QString child = FFolder;
    if (!GoTo(QFileInfo(FFolder).absolutePath()))
        return false;
    // The folder we came from is selected, as file managers do.
    SelectPath(child);
    return true;
}

bool TPanelWindow::ShowFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir() || !ShowFolder(info.absolutePath()))
        return false;
    SelectPath(QDir::cleanPath(info.absoluteFilePath()));
    return true;
}

void TPanelWindow::SelectPath(const QString &path)
{
    for (int i = 0; i < FPanel->Items().Count(); ++i) {
        if (FPanel->Items().Item(i)->FullPath() == path) {
            FPanel->SelectIndex(i, Qt::NoModifier, false);
            return;
        }
    }
}

bool TPanelWindow::GoBack()
{
    return Travel(FBack, FForward);
}

bool TPanelWindow::GoForward()
{
    return Travel(FForward, FBack);
}

bool TPanelWindow::Travel(QStringList &ahead, QStringList &behind)
{
    // A folder that went away meanwhile is dropped from the history.
    while (!ahead.isEmpty()) {
        const QString target = ahead.takeLast();
        const QString from = FFolder;
        FHistoryMove = true;
        const bool moved = GoTo(target);
        FHistoryMove = false;
        if (moved) {
            behind.append(from);
            return true;
        }
    }
    return false;
}

bool TPanelWindow::ShowHidden() const
{
    return FPanel->View().DispTypes().Hidden();
}

void TPanelWindow::SetShowHidden(bool show)
{
    FShowHidden->setChecked(show);
    if (show == ShowHidden())
        return;
    FPanel->View().DispTypes().SetHidden(show);
}

void TPanelWindow::Wheel(int delta)
{
    // A turn the other way starts afresh.
    if ((delta > 0 && FWheelRest < 0) || (delta < 0 && FWheelRest > 0))
        FWheelRest = 0;
    FWheelRest += delta;
    while (FWheelRest >= WheelNotch) {
        FWheelRest -= WheelNotch;
        FPanel->ScrollRowUp();
    }
    while (FWheelRest <= -WheelNotch) {
        FWheelRest += WheelNotch;
        FPanel->ScrollRowDown();
    }
}

} // namespace viewer
