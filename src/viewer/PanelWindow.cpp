/*
 * Puts menus, shortcuts, a filter field and wheel handling around one image panel, and keeps the
 * folder history and the last trashed items. A folder change comes back through the panel's
 * OnChangeFolder callback to FolderShown, which updates FFolder, the history and the title; GoTo
 * then judges success by whether FFolder changed. Sort order and picture size each have two
 * routes: the Show functions apply a value and tick the menu, while the Set functions also write
 * it to the settings file. Startup uses the Show route with the remembered values, so opening a
 * window writes no settings.
 */
#include "viewer/PanelWindow.h"

#include "imgshare/DispTypes.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/PanelItems.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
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
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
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
const QString SizeKey = QStringLiteral("View/ThumbnailSize");
const QString DescendingKey = QStringLiteral("View/Descending");

// Adds a wheel turn of `delta` units to `rest` and takes the whole notches
// out of it (positive: up); a turn the other way starts afresh.
int TakeNotches(int &rest, int delta)
{
    // Without this, 90 units left from turning up would turn a full notch down (-120) into -30,
    // and nothing would move.
    if ((delta > 0 && rest < 0) || (delta < 0 && rest > 0))
        rest = 0;
    rest += delta;
    // Division cuts towards zero, so both directions behave alike: 90 kept plus 60 makes 150,
    // giving 1 notch with 30 kept, and -150 gives -1 with -30 kept.
    const int notches = rest / TPanelWindow::WheelNotch;
    rest -= notches * TPanelWindow::WheelNotch;
    return notches;
}

// Whether the folder's entries can be listed (the folder itself may exist
// and be entered without that).
bool folderListable(const QString &path)
{
    DIR *dir = ::opendir(platform::FileNameBytes(path).constData());
    // Only a refused permission counts as unlistable. After other failures, such as a folder
    // deleted meanwhile, the caller shows the plain empty text.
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
    // Matches the unticked state in which the Show Hidden Files action starts.
    panel.View().DispTypes().SetHidden(false);
    panel.SetEmptyText(EmptyFolderText());
    // A browser's look: names cut in the middle keep their end and extension
    // (photos of one day differ only there), and only files get cells.
    panel.SetCaptionElision(Qt::ElideMiddle);
    panel.SetEmptyCells(false);
    // F2 selects a file's name without its extension, as file managers do.
    panel.Editor()->SetSelectsBaseName(true);
    // Holds a bare this, so the destructor takes the callback away before it destroys the panel.
    panel.OnChangeFolder = [this](platform::TObject *) { FolderShown(); };
    panel.OnMouseWheel = [this](platform::TObject *, Qt::KeyboardModifiers keys, int delta,
                                const QPoint &, bool &handled) {
        // The turn counts as handled even when it makes no whole notch yet, because its units are
        // already stored for the next one.
        Wheel(delta, keys);
        handled = true;
    };
    // The window becomes the panel's Qt parent while FPanel still owns it. The destructor deletes
    // it through FPanel first, which takes it off the window's children and avoids a second
    // deletion.
    setCentralWidget(FPanel.get());
    panel.setAccessibleName(tr("Files"));
    // The grid has the keys from the start.
    panel.setFocus(Qt::OtherFocusReason);

    QMenu *go = menuBar()->addMenu(tr("&Go"));
    connect(AddAction(go, tr("&Back"), {QKeySequence(Qt::ALT | Qt::Key_Left)}), &QAction::triggered,
            this, [this] { GoBack(); });
    connect(AddAction(go, tr("&Forward"), {QKeySequence(Qt::ALT | Qt::Key_Right)}),
            &QAction::triggered, this, [this] { GoForward(); });
    // With the focus in the filter field, the line edit claims Backspace for itself, so there it
    // deletes a character instead of going up.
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
    AddSizeMenu(view);
    connect(AddAction(edit, tr("&Filter by Name"), {QKeySequence(Qt::CTRL | Qt::Key_F)}),
            &QAction::triggered, this, [this] { OpenFilter(); });
    AddFilter();
    FTypeAhead = new TTypeAheadFind(panel, this);
    // findChildren picks up the Sort By and Thumbnail Size submenus, so this has to come after
    // both are built. The queued connection lets a closing menu finish first; only then can
    // GiveKeysBackToGrid tell whether another popup has opened.
    for (QMenu *menu : view->findChildren<QMenu *>() + QList<QMenu *>{go, edit, view})
        connect(
            menu, &QMenu::aboutToHide, this, [this] { GiveKeysBackToGrid(); },
            Qt::QueuedConnection);
}

void TPanelWindow::AddSortMenu(QMenu *view)
{
    // QT_TR_NOOP only marks the texts for translation; tr() looks them up when the menu is built.
    // The same table decides below which stored orders are accepted.
    static const struct {
        const char *text;
        imgshare::TSortTypeEx type;
    } orders[] = {{QT_TR_NOOP("&Name"), imgshare::istName},
                  {QT_TR_NOOP("&Date Modified"), imgshare::istDate},
                  {QT_TR_NOOP("Date &Taken"), imgshare::istDateTaken},
                  {QT_TR_NOOP("&Size"), imgshare::istSize},
                  {QT_TR_NOOP("&Type"), imgshare::istType}};
    QMenu *sort = view->addMenu(tr("&Sort By"));
    auto *group = new QActionGroup(sort);
    for (const auto &order : orders) {
        QAction *action = sort->addAction(tr(order.text));
        action->setCheckable(true);
        action->setData(int(order.type));
        group->addAction(action);
        // Listens to triggered, not toggled: setChecked in ShowSort does not emit it, so ticking
        // an entry from code neither sorts again nor writes settings. FDescending is read at the
        // click, which is why it may still be null here.
        connect(action, &QAction::triggered, this,
                [this, type = order.type] { SetSort(type, FDescending->isChecked()); });
    }
    sort->addSeparator();
    FDescending = sort->addAction(tr("D&escending"));
    FDescending->setCheckable(true);
    connect(FDescending, &QAction::triggered, this,
            [this](bool on) { SetSort(FPanel->SortType(), on); });
    // Has to be set before ShowSort below, which walks this group to tick the entry.
    FSortActions = group;
    // The order chosen last, remembered between runs.
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    // A number that is in no row of the table falls back to sorting by name, so an edited settings
    // file cannot bring in an order the menu lacks.
    const int type = settings.value(SortKey, int(imgshare::istName)).toInt();
    const bool known = std::any_of(std::begin(orders), std::end(orders),
                                   [type](const auto &order) { return int(order.type) == type; });
    ShowSort(known ? imgshare::TSortTypeEx(type) : imgshare::istName,
             settings.value(DescendingKey, false).toBool());
}

// Must stay in ascending order, since Zoom searches it by bisection. It is also the list a
// remembered size is checked against.
const QList<int> &TPanelWindow::ThumbnailSizes()
{
    // From a small icon's size up to the shared cache's x-large (512); 94 is
    // the panel's own size.
    static const QList<int> sizes{48, 64, 94, 128, 192, 256, 384, 512};
    return sizes;
}

void TPanelWindow::AddSizeMenu(QMenu *view)
{
    QMenu *size = view->addMenu(tr("Thumbnail Si&ze"));
    // Where plus is typed as Shift and equals, Ctrl+Equal zooms in without Shift.
    connect(
        AddAction(size, tr("Zoom &In"),
                  {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
        &QAction::triggered, this, [this] { Zoom(1); });
    connect(AddAction(size, tr("Zoom &Out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}),
            &QAction::triggered, this, [this] { Zoom(-1); });
    size->addSeparator();
    FSizeActions = new QActionGroup(size);
    // Sizes whose cells would not fit the window are offered greyed.
    connect(size, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : FSizeActions->actions()) {
            const int side = action->data().toInt();
            // The current size and smaller ones stay enabled even if they do not fit, so there is
            // still a way down after the window has shrunk. This is worked out at each opening
            // because the window may have been resized.
            action->setEnabled(side <= ThumbnailSize() || SizeFits(side));
        }
    });
    for (const int side : ThumbnailSizes()) {
        QAction *action = size->addAction(tr("%1 \u00d7 %1").arg(side));
        action->setCheckable(true);
        action->setData(side);
        FSizeActions->addAction(action);
        connect(action, &QAction::triggered, this, [this, side] { SetThumbnailSize(side); });
    }
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    const int remembered = settings.value(SizeKey, ThumbnailSize()).toInt();
    ShowThumbnailSize(ThumbnailSizes().contains(remembered) ? remembered : ThumbnailSize());
}

int TPanelWindow::ThumbnailSize() const
{
    // The width stands for both sides, as ShowThumbnailSize sets width and height to the same
    // value.
    return FPanel->ViewImage().ImageWidth();
}

void TPanelWindow::ShowThumbnailSize(int size)
{
    imgshare::TViewImage &image = FPanel->ViewImage();
    if (image.ImageWidth() != size || image.ImageHeight() != size) {
        image.SetImageWidth(size);
        image.SetImageHeight(size);
    }
    // A size without a menu entry leaves every entry unticked.
    for (QAction *action : FSizeActions->actions())
        action->setChecked(action->data().toInt() == size);
}

void TPanelWindow::SetThumbnailSize(int size)
{
    ShowThumbnailSize(size);
    QSettings(SettingsFile(), QSettings::IniFormat).setValue(SizeKey, size);
}

// From 94, one step up finds 128 and one step down finds 64. From 100, which is not in the list,
// up also gives 128 and down gives 94.
bool TPanelWindow::Zoom(int steps)
{
    const QList<int> &sizes = ThumbnailSizes();
    const int now = ThumbnailSize();
    // A size between the steps goes to the next step that way.
    qsizetype at = 0;
    if (steps > 0)
        at = (std::upper_bound(sizes.begin(), sizes.end(), now) - sizes.begin()) + steps - 1;
    else if (steps < 0)
        at = (std::lower_bound(sizes.begin(), sizes.end(), now) - sizes.begin()) + steps;
    else
        return false;
    // Steps past either end stop there: from 64, three steps down give index -2, which becomes 0,
    // size 48. Up from 512 stays at 512 and returns false below.
    at = std::clamp<qsizetype>(at, 0, sizes.size() - 1);
    // A cell larger than the grid would not be shown at all.
    while (steps > 0 && at > 0 && sizes[at] > now && !SizeFits(sizes[at]))
        --at;
    const int size = sizes[at];
    // Backing off from sizes that do not fit can end below the present one: from 100 with 128 too
    // large, the loop stops at 94. Zooming in must not shrink the pictures, so nothing changes.
    if (size == now || (steps > 0 && size < now))
        return false;
    SetThumbnailSize(size);
    return true;
}

bool TPanelWindow::SizeFits(int size) const
{
    // The pitch less the picture is what a cell needs around it, taken as the same at every size.
    // With a pitch of 110 for pictures of 94 that is 16, so 192 needs a grid 208 wide.
    const imgpanel::TGridMetrics &cell = FPanel->Grid().Metrics();
    const QSize grid = FPanel->Client()->size();
    return cell.ColumnPitch() - cell.ImageWidth + size <= grid.width() &&
           cell.RowPitch() - cell.ImageHeight + size <= grid.height();
}

void TPanelWindow::AddFilter()
{
    FFilterBar = addToolBar(tr("Filter"));
    FFilterBar->setMovable(false);
    FFilter = new QLineEdit(FFilterBar);
    FFilter->setPlaceholderText(tr("Filter by name"));
    FFilter->setAccessibleName(tr("Filter by name"));
    FFilter->setClearButtonEnabled(true);
    FFilterBar->addWidget(FFilter);
    FFilterBar->hide();
    connect(FFilter, &QLineEdit::textChanged, this,
            [this](const QString &text) { FPanel->SetNameFilter(text); });
    // Return goes on to the items found; Escape ends the filter.
    connect(FFilter, &QLineEdit::returnPressed, this,
            [this] { FPanel->setFocus(Qt::OtherFocusReason); });
    auto *escape = new QAction(FFilter);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // Works only while the field itself has the focus, so Escape pressed in the grid or a menu is
    // not taken.
    escape->setShortcutContext(Qt::WidgetShortcut);
    FFilter->addAction(escape);
    connect(escape, &QAction::triggered, this, [this] { CloseFilter(); });
}

void TPanelWindow::OpenFilter()
{
    FFilterBar->show();
    FFilter->setFocus(Qt::ShortcutFocusReason);
    // Typing then replaces an earlier filter text instead of adding to it.
    FFilter->selectAll();
}

void TPanelWindow::CloseFilter()
{
    // Clearing the text emits textChanged, and that lifts the filter from the panel; no separate
    // call is needed.
    FFilter->clear();
    FFilterBar->hide();
    FPanel->setFocus(Qt::OtherFocusReason);
}

QString TPanelWindow::SettingsFile()
{
    // Built on the generic configuration folder, so the path does not depend on the application
    // name the process has set.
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
    // Paths are compared as plain strings here, in FolderShown and in SelectPath, so they need one
    // form: "pics/../docs/" under /data becomes /data/docs.
    FPanel->SetFolder(QDir::cleanPath(info.absoluteFilePath()));
    return FPanel->GetFolderPath() == QDir::cleanPath(info.absoluteFilePath());
}

void TPanelWindow::FolderShown()
{
    const QString now = FPanel->GetFolderPath();
    // Done before the early return, so re-reading a folder whose permissions have changed also
    // corrects the text.
    FPanel->SetEmptyText(folderListable(now) ? EmptyFolderText() : UnreadableFolderText());
    if (now == FFolder)
        return; // a re-read of the same folder
    // Going A, B, C leaves FBack as [A, B]. Back to B leaves [A] with C in FForward; opening D
    // from there makes FBack [A, B] again and empties FForward. The first folder shown has none
    // before it to record.
    if (!FHistoryMove && !FFolder.isEmpty()) {
        FBack.append(FFolder);
        FForward.clear();
    }
    FFolder = now;
    setWindowTitle(now);
}

// Unlike ShowFolder, this is false for the folder already shown. It relies on FolderShown having
// run by the time SetFolder returns.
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
    // A copy, because FolderShown overwrites FFolder during GoTo.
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
    // The path is checked before the folder changes, so a wrong path leaves the view as it was.
    if (!platform::PathExists(path) || platform::IsFolder(path) || !ShowFolder(info.absolutePath()))
        return false;
    // If the list has no such item, the selection is left alone and the result is still true.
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
        // Without the flag, FolderShown would record this move as a new visit and empty FForward,
        // losing the history that Travel is walking through.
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
    // Replaces the earlier list, so only the latest move can be undone; an empty list turns Undo
    // off.
    FLastTrash = std::move(items);
    FUndo->setEnabled(!FLastTrash.empty());
}

bool TPanelWindow::UndoTrash()
{
    if (FLastTrash.empty())
        return false;
    QStringList restored;
    const QStringList failures = platform::TTrashEntries::Restore(FLastTrash, &restored);
    // Cleared even when some items failed, so a second Undo does not try those again.
    FLastTrash.clear();
    FUndo->setEnabled(false);
    // The restored files need items in the list before the loop below can find and select them.
    FPanel->ReadFolderAgain();
    // The first match replaces the selection and the later ones join it, as Ctrl+click does. Items
    // restored to another folder match nothing here.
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
    // A call from code that changes the tick emits toggled and re-enters this method. The inner
    // call switches the panel, and the outer one then finds nothing left to do.
    FShowHidden->setChecked(show);
    if (show == ShowHidden())
        return;
    FPanel->View().DispTypes().SetHidden(show);
}

void TPanelWindow::Wheel(int delta, Qt::KeyboardModifiers keys)
{
    if (keys & Qt::ControlModifier) {
        // Zooming keeps its own rest, so part of a scrolling notch never counts towards a size
        // step. Zoom(0) does nothing.
        Zoom(TakeNotches(FZoomRest, delta));
        return;
    }
    // Counts towards zero from either side: 240 units scroll two rows up, -240 two rows down.
    for (int notches = TakeNotches(FWheelRest, delta); notches != 0;
         notches += notches > 0 ? -1 : 1) {
        if (notches > 0)
            FPanel->ScrollRowUp();
        else
            FPanel->ScrollRowDown();
    }
}

} // namespace viewer
