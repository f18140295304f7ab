#include "viewer/PanelWindow.h"

#include "imgshare/DispTypes.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/PanelItems.h"
#include "imgshare/View.h"
#include "platform/core/FileNameBytes.h"
#include "platform/core/RegularFile.h"
#include "platform/shellui/ShellPrompts.h"
#include "viewer/TypeAheadFind.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <dirent.h>

namespace viewer
{

QString TPanelWindow::EmptyFolderText()
{
    return tr("This folder is empty.");
}

QString TPanelWindow::UnreadableFolderText()
{
    return tr("This folder cannot be read: permission denied.");
}

namespace
{

const QString SortKey = QStringLiteral("View/SortBy");
const QString DescendingKey = QStringLiteral("View/Descending");

// Whether the folder's entries can be listed (the folder itself may exist
// and be entered without that).
bool folderListable(const QString &path)
{
    DIR *dir = ::opendir(platform::FileNameBytes(path).constData());
    if (dir == nullptr)
        return errno != EACCES && errno != EPERM;
    ::closedir(dir);
    return true;
}

} // namespace

TPanelWindow::TPanelWindow(QWidget *parent)
    : QMainWindow(parent), FPanel(std::make_unique<imgpanel::TImgPanel>())
{
    imgpanel::TImgPanel &panel = *FPanel;
    panel.SetMultiSelect(true);
    panel.View().DispTypes().SetHidden(false);
    panel.SetEmptyText(EmptyFolderText());
    // A browser's look: names cut in the middle keep their end and extension
    // (photos of one day differ only there), and only files get cells.
    panel.SetCaptionElision(Qt::ElideMiddle);
    panel.SetEmptyCells(false);
    // F2 selects a file's name without its extension, as file managers do.
    panel.Editor()->SetSelectsBaseName(true);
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
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    FUndo = AddAction(edit, tr("&Undo Move to Trash"), {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    FUndo->setEnabled(false);
    connect(FUndo, &QAction::triggered, this, [this] { UndoTrash(); });
    // The Trash can be undone: Delete asks nothing, as file managers do. A
    // move still running in the background may end after the window.
    panel.OnTrashed =
        [window = QPointer<TPanelWindow>(this)](std::vector<platform::TTrashedItem> items) {
            if (window)
                window->Trashed(std::move(items));
        };
    QMenu *view = menuBar()->addMenu(tr("&View"));
    FShowHidden = AddAction(view, tr("Show &Hidden Files"), {QKeySequence(Qt::CTRL | Qt::Key_H)});
    FShowHidden->setCheckable(true);
    connect(FShowHidden, &QAction::toggled, this, [this](bool on) { SetShowHidden(on); });
    AddSortMenu(view);
    FTypeAhead = new TTypeAheadFind(panel, this);
    for (QMenu *menu : view->findChildren<QMenu *>() + QList<QMenu *>{go, edit, view})
        connect(
            menu, &QMenu::aboutToHide, this, [this] { GiveKeysBackToGrid(); },
            Qt::QueuedConnection);
}

void TPanelWindow::AddSortMenu(QMenu *view)
{
    static const struct {
        const char *text;
        imgshare::TSortTypeEx type;
    } orders[] = {{QT_TR_NOOP("&Name"), imgshare::istName},
                  {QT_TR_NOOP("&Date Modified"), imgshare::istDate},
                  {QT_TR_NOOP("&Size"), imgshare::istSize},
                  {QT_TR_NOOP("&Type"), imgshare::istType}};
    QMenu *sort = view->addMenu(tr("&Sort By"));
    auto *group = new QActionGroup(sort);
    for (const auto &order : orders) {
        QAction *action = sort->addAction(tr(order.text));
        action->setCheckable(true);
        action->setData(int(order.type));
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, type = order.type] { SetSort(type, FDescending->isChecked()); });
    }
    sort->addSeparator();
    FDescending = sort->addAction(tr("D&escending"));
    FDescending->setCheckable(true);
    connect(FDescending, &QAction::triggered, this,
            [this](bool on) { SetSort(FPanel->SortType(), on); });
    FSortActions = group;
    // The order chosen last, remembered between runs.
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    const int type = settings.value(SortKey, int(imgshare::istName)).toInt();
    const bool known = std::any_of(std::begin(orders), std::end(orders),
                                   [type](const auto &order) { return int(order.type) == type; });
    ShowSort(known ? imgshare::TSortTypeEx(type) : imgshare::istName,
             settings.value(DescendingKey, false).toBool());
}

QString TPanelWindow::SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vostrel/vostrel-panel.conf");
}

void TPanelWindow::ShowSort(imgshare::TSortTypeEx type, bool descending)
{
    FPanel->SetSortType(type);
    FPanel->SetDescend(descending);
    for (QAction *action : FSortActions->actions())
        action->setChecked(action->data().toInt() == int(type));
    FDescending->setChecked(descending);
}

void TPanelWindow::SetSort(imgshare::TSortTypeEx type, bool descending)
{
    ShowSort(type, descending);
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(SortKey, int(type));
    settings.setValue(DescendingKey, descending);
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
    if (!platform::IsFolder(path))
        return false;
    FPanel->SetFolder(QDir::cleanPath(info.absoluteFilePath()));
    return FPanel->GetFolderPath() == QDir::cleanPath(info.absoluteFilePath());
}

void TPanelWindow::FolderShown()
{
    const QString now = FPanel->GetFolderPath();
    FPanel->SetEmptyText(folderListable(now) ? EmptyFolderText() : UnreadableFolderText());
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
    if (!platform::PathExists(path) || platform::IsFolder(path) || !ShowFolder(info.absolutePath()))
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

void TPanelWindow::Trashed(std::vector<platform::TTrashedItem> items)
{
    FLastTrash = std::move(items);
    FUndo->setEnabled(!FLastTrash.empty());
}

bool TPanelWindow::UndoTrash()
{
    if (FLastTrash.empty())
        return false;
    QStringList restored;
    const QStringList failures = platform::TTrashEntries::Restore(FLastTrash, &restored);
    FLastTrash.clear();
    FUndo->setEnabled(false);
    FPanel->ReadFolderAgain();
    Qt::KeyboardModifiers add = Qt::NoModifier;
    for (int i = 0; i < FPanel->Items().Count(); ++i) {
        if (restored.contains(FPanel->Items().Item(i)->FullPath())) {
            FPanel->SelectIndex(i, add, false);
            add = Qt::ControlModifier;
        }
    }
    if (!failures.isEmpty())
        platform::IShellPrompts::Current().ShowError(failures.join(QLatin1Char('\n')));
    return !restored.isEmpty();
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
