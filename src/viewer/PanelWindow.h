#pragma once
// The window of vostrel-panel: an image panel used as a folder viewer. It
// turns on multiple selection, hides hidden files (View > Show Hidden Files,
// Ctrl+H, shows them), scrolls one row per wheel notch (a high-resolution
// wheel's small steps add up to notches), follows the folder the panel shows
// (the title is its path) and moves through folders: Backspace or Alt+Up to
// the parent, Alt+Left and Alt+Right back and forward. An empty folder shows
// a line of text (an unreadable one says so). As a file browser, long names
// are cut in the middle, keeping their end and extension, and slots after the
// last file stay blank; F2 selects a file's name without its extension; a
// menu closed by Escape gives the keys back to the grid. Typing a name's
// start selects the first item so named (TTypeAheadFind); View > Sort By
// orders the items by name (natural), date, size or type, either way,
// remembered; View > Thumbnail Size, Ctrl+plus and Ctrl+minus and Ctrl with
// the wheel step the pictures' size from small to the shared cache's x-large
// (thumbnails are made again at each size; zooming in stops where cells no
// longer fit the window), remembered; Ctrl+F opens a field
// that hides the items whose names do not hold its text (Escape clears and
// closes it). Delete moves the selection to the Trash without a question, and
// Edit > Undo (Ctrl+Z) puts what the last Delete moved back in its place.
// Threading: user-interface thread only. Ownership: owns its panel.
#include "imgpanel/ImgPanel.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLineEdit;
class QToolBar;

namespace viewer
{

class TTypeAheadFind;

class TPanelWindow : public QMainWindow
{
    Q_DECLARE_TR_FUNCTIONS(TPanelWindow)

public:
    // The text an empty folder shows, and one whose entries cannot be read,
    // in the window's language.
    static QString EmptyFolderText();
    static QString UnreadableFolderText();
    // Wheel units of one notch.
    static constexpr int WheelNotch = 120;

    explicit TPanelWindow(QWidget *parent = nullptr);
    ~TPanelWindow() override;

    imgpanel::TImgPanel &Panel() { return *FPanel; }
    // Shows a folder (a host path); false when it is not one.
    bool ShowFolder(const QString &path);
    // Shows the folder holding a file with the file selected, as a file
    // manager's "Open With" hands a picture over; false when it is no file.
    bool ShowFile(const QString &path);
    // The folder shown now.
    const QString &Folder() const { return FFolder; }

    // Moving through folders; each false when there is nowhere to go.
    bool GoUp();
    bool GoBack();
    bool GoForward();
    bool ShowHidden() const;
    void SetShowHidden(bool show);

    // The order of the items (View > Sort By), remembered between runs in
    // SettingsFile().
    void SetSort(imgshare::TSortTypeEx type, bool descending);
    static QString SettingsFile();
    TTypeAheadFind &TypeAhead() { return *FTypeAhead; }

    // The pictures' sizes (width and height, logical pixels), small to large.
    static const QList<int> &ThumbnailSizes();
    int ThumbnailSize() const;
    // Shows the pictures at `size` (one of ThumbnailSizes), remembered.
    void SetThumbnailSize(int size);
    // Steps the size `steps` sizes up (negative: down), up to the largest
    // size whose cells fit the window; false when the size stays.
    bool Zoom(int steps);
    // Whether a cell of pictures `size` pixels wide and high fits the grid.
    bool SizeFits(int size) const;
    // The filter field (Ctrl+F) and whether it is shown.
    QLineEdit &FilterField() { return *FFilter; }
    void OpenFilter();
    // Clears the filter, closes its field and gives the keys to the grid.
    void CloseFilter();

    // Puts the items the last Delete moved to the Trash back where they were
    // and selects them; a name taken meanwhile is reported, never replaced.
    // False when nothing was put back.
    bool UndoTrash();
    bool CanUndo() const { return !FLastTrash.empty(); }

    // Scrolls for a wheel turn of `delta` units (120 a notch, up positive);
    // with Ctrl held it steps the thumbnail size instead (up: larger).
    void Wheel(int delta, Qt::KeyboardModifiers keys = Qt::NoModifier);

private:
    void FolderShown();
    void AddSortMenu(QMenu *view);
    void AddSizeMenu(QMenu *view);
    void AddFilter();
    // Shows the pictures at `size`, without remembering.
    void ShowThumbnailSize(int size);
    void Trashed(std::vector<platform::TTrashedItem> items);
    // Sorts and checks the menu's entries, without remembering.
    void ShowSort(imgshare::TSortTypeEx type, bool descending);
    void GiveKeysBackToGrid();
    bool GoTo(const QString &path);
    // Selects the item of `path` in the folder shown, if it is there.
    void SelectPath(const QString &path);
    // Shows the last folder of `ahead` that still exists; the one left goes to `behind`.
    bool Travel(QStringList &ahead, QStringList &behind);
    QAction *AddAction(QMenu *menu, const QString &text, const QList<QKeySequence> &keys);

    std::unique_ptr<imgpanel::TImgPanel> FPanel;
    QString FFolder;
    QStringList FBack;
    QStringList FForward;
    // Set while GoBack or GoForward shows a folder: the history moves itself.
    bool FHistoryMove = false;
    // Wheel units not yet turned into rows (or, with Ctrl, size steps).
    int FWheelRest = 0;
    int FZoomRest = 0;
    QActionGroup *FSizeActions = nullptr;
    QToolBar *FFilterBar = nullptr; // children of the window
    QLineEdit *FFilter = nullptr;
    QAction *FShowHidden = nullptr;
    QActionGroup *FSortActions = nullptr;
    QAction *FDescending = nullptr;
    TTypeAheadFind *FTypeAhead = nullptr; // a child of the window
    // What the last Delete moved to the Trash, for Undo.
    std::vector<platform::TTrashedItem> FLastTrash;
    QAction *FUndo = nullptr;
};

} // namespace viewer
