#pragma once
// The image panel: a grid of thumbnail cells, each with a caption, showing the
// items of one shell folder (folder mode) or of files added one by one
// (file-list mode), with a vertical scroll bar. Thumbnails are rendered by the
// worker pool (ThumbnailWorkerPool) off the user-interface thread; the panel follows
// changes of the shown folder through its watcher.
//
// Drawing: everything is drawn into the off-screen picture FBitmap (24 bits a
// pixel, the size of the client area in device pixels); the client widget's
// paint only copies the invalidated rectangles of it to the screen. Layout,
// hit tests and every rectangle the panel computes are in logical pixels; on
// a scaled screen (Scale() above 1) frames, captions, badges and icons are
// drawn at the device's resolution and thumbnails are rendered with Scale()
// times the pixels of the image box. When the ratio changes while the panel
// is shown (its window moved to a screen of another scale, or its screen's
// scale changed), the off-screen picture is made anew at once and the
// pictures of the visible cells are rendered again for the new ratio; the old
// ones are shown, enlarged or reduced, until then.
//
// Layout of the widget: a frame (a sunken 2-pixel edge with BorderStyle
// bsSingle), inside it the client area (a child widget: all client coordinates
// are its coordinates) and the vertical scroll bar at the right. The scroll bar
// never moves by itself: after each of its actions the panel sets its position
// from the top index.
//
// Threading: user-interface thread only. The worker reports by posting a
// TThumbnailEvent to the panel; the watcher reaches it through the platform's
// synchronised call. Ownership: the panel owns its items, option objects, worker
// pool, watcher, editor, icon cache and off-screen picture, and stops the
// watcher and then the worker before it frees anything they use.
#include "imgpanel/PanelGrid.h"
#include "imgpanel/PanelSelection.h"
#include "imgshare/IconCache.h"
#include "imgshare/OptionTypes.h"
#include "imgshare/PanelHost.h"
#include "imgshare/PanelTypes.h"
#include "imgshare/ThumbnailBudget.h"
#include "imgshare/ThumbnailHost.h"
#include "platform/core/Persistent.h"
#include "platform/graphics/TColor.h"
#include "platform/shell/ShellAllocator.h"
#include "platform/shellui/TrashEntries.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

class QDragEnterEvent;
class QHelpEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QMimeData;
class QPainter;
class QScrollBar;
class QTimer;

namespace platform
{
class TShellContextMenu;
class TShellDropTarget;
} // namespace platform

namespace imgshare
{
class TDefaultExec;
class TFileDataObject;
class ThumbnailWorkerPool;
class TImgPopupMenu;
class TPanelItem;
class TPanelItems;
class TShellChangeNotification;
class TThumbnailEvent;
class TView;
class TViewImage;
} // namespace imgshare

namespace imgpanel
{

using imgshare::TPanelItem;

class TCustomImgPanel : public QWidget,
                        public platform::TObject,
                        public imgshare::IPanelHost,
                        public imgshare::IThumbnailHost
{
public:
    // Event types; Sender is always the panel.
    using TImgEvent = std::function<void(platform::TObject *Sender, TPanelItem *PanelItem)>;
    using TImgEditingEvent =
        std::function<void(platform::TObject *Sender, TPanelItem *Item, bool &AllowEdit)>;
    using TImgEditedEvent =
        std::function<void(platform::TObject *Sender, TPanelItem *Item, QString &S)>;
    using TImgDrawItemEvent =
        std::function<void(platform::TObject *Sender, TPanelItem *Item, const QRect &Rect)>;
    using TFileDropTargetEvent = std::function<void(
        platform::TObject *Sender, imgshare::TFileDataObject *FileDataObject,
        Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons, const QPoint &Point, bool &Accept)>;

    using TMouseWheelEvent =
        std::function<void(platform::TObject *Sender, Qt::KeyboardModifiers Shift, int WheelDelta,
                           const QPoint &MousePos, bool &Handled)>;
    using TKeyEvent =
        std::function<void(platform::TObject *Sender, int &Key, Qt::KeyboardModifiers Shift)>;
    using TContextPopupEvent =
        std::function<void(platform::TObject *Sender, const QPoint &MousePos, bool &Handled)>;

    // Drag states.
    enum : int { dsIdle, dsLeftPressed, dsRightPressed, dsLeftDrag, dsRightDrag };

    explicit TCustomImgPanel(QWidget *parent = nullptr);
    ~TCustomImgPanel() override;
    TCustomImgPanel(const TCustomImgPanel &) = delete;
    TCustomImgPanel &operator=(const TCustomImgPanel &) = delete;

    // ---- Properties ----
    imgshare::TPanelItems &Items() const { return *FItems; }
    imgshare::TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(imgshare::TBorderStyle value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);
    imgshare::TDefaultExec &DefaultExec() const { return *FDefaultExec; }
    bool Descend() const override { return FDescend; }
    void SetDescend(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value) { FMultiSelect = value; }
    bool ReadOnly() const override { return FReadOnly; }
    void SetReadOnly(bool value);
    bool ScrollBar() const { return FScrollBar; }
    void SetScrollBar(bool value);
    imgshare::TShellChangeNotification &ShellChangeNotification() const
    {
        return *FShellChangeNotification;
    }
    imgshare::TSortTypeEx SortType() const override { return FSortType; }
    void SetSortType(imgshare::TSortTypeEx value);
    imgshare::TView &View() override { return *FView; }
    imgshare::TViewImage &ViewImage() override { return *FViewImage; }
    imgshare::TViewMode ViewMode() const override { return FViewMode; }
    void SetViewMode(imgshare::TViewMode value);
    imgshare::TImgPopupMenu &ImgPopupMenu() const { return *FImgPopupMenu; }
    // The panel colour (a plain or system colour).
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor value);
    // The caption colour (a plain or system colour); the font is QWidget::font.
    platform::TColor FontColor() const { return FFontColor; }
    void SetFontColor(platform::TColor value);
    // A line shown instead of the empty cells while the list has no items
    // (none by default: an empty list shows its empty cells).
    const QString &EmptyText() const { return FEmptyText; }
    void SetEmptyText(const QString &text);
    // Where a caption too long for its cell is cut: at the end (the default)
    // or, with Qt::ElideMiddle, as a file browser does: in the middle, keeping
    // the extension and more of the name's end (ElideFileName). A cut caption
    // shows the whole name as its tool tip.
    Qt::TextElideMode CaptionElision() const { return FCaptionElision; }
    void SetCaptionElision(Qt::TextElideMode value);
    // Whether the slots after the last item are drawn as empty cells (the
    // default) or left blank.
    bool EmptyCells() const { return FEmptyCells; }
    void SetEmptyCells(bool value);
    // The caption of a visible item as drawn (cut to its cell); empty for
    // items out of view and while captions are hidden.
    QString ShownCaption(int index) const;

    // ---- Public operations ----
    TPanelItem *AddFile(const QString &path);
    void ClearItems();
    void SetFolder(const QString &path);
    void SetFolderPidl(const std::uint8_t *pidl);
    void Reload();
    // Reads the shown folder again, keeping the thumbnails made (after file
    // work the panel did not run itself).
    void ReadFolderAgain() { FolderChanged(); }
    // Shows only the items whose names contain `text` (ignoring case; empty:
    // all), keeping the pictures and the selection of those that stay.
    void SetNameFilter(const QString &text);
    TPanelItem *SelectedItem() const;
    bool ShowLastItem();
    bool ScrollRowDown();
    bool ScrollRowUp();
    bool PageDown();
    bool PageUp();
    bool ScrollHome();
    // The shown folder's path (or display name); empty in file-list mode.
    QString GetFolderPath() const;

    // ---- State for the application, tests and the input handlers ----
    // The window exists: the view mode was entered and option changes take effect.
    bool HandleAllocated() const { return FWindowCreated; }
    // Creates the window now (it is otherwise created when the panel is first shown).
    void HandleNeeded();
    const TPanelGrid &Grid() const { return FGrid; }
    TPanelSelection &Selection() { return FSelection; }
    const QImage &OffscreenBitmap() const { return FBitmap; }
    // Device pixels per logical pixel of the client, as of the last layout.
    double Scale() const { return FScale; }
    // The off-screen canvas, prepared for an OnDrawItem handler (brush in the
    // panel colour, the panel's font and font colour); null outside OnDrawItem.
    QPainter *Canvas() const { return FCanvas; }
    imgshare::ThumbnailWorkerPool &ThumbnailWorkers() const { return *FThumbnailWorkers; }
    QWidget *Client() const { return FClient.get(); }
    QScrollBar *VerticalScrollBar() const { return FScrollBarWidget.get(); }
    int DragState() const { return FDragState; }
    void SetDragState(int state) { FDragState = state; }
    int DropTargetIndex() const { return FDropTargetIndex; }
    void SetDropTargetIndex(int index) { FDropTargetIndex = index; }

    // ---- Events ----
    TImgEvent OnImageLoad;
    TImgEvent OnImageLoaded;
    TImgEvent OnSelectItem;
    platform::TNotifyEvent OnChangeFolder;
    TFileDropTargetEvent OnFileDragEnter;
    TFileDropTargetEvent OnFileDragOver;
    platform::TNotifyEvent OnFileDragLeave;
    TFileDropTargetEvent OnFileDragDrop;
    TImgEditingEvent OnEditing;
    TImgEditedEvent OnEdited;
    TImgDrawItemEvent OnDrawItem;
    // Inherited control events.
    platform::TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    TMouseWheelEvent OnMouseWheel;
    TContextPopupEvent OnContextPopup;
    // When set, Delete and "Move to Trash" ask nothing (the host can undo the
    // move) and this gets the Trash entries the items became, once moved.
    std::function<void(std::vector<platform::TTrashedItem>)> OnTrashed;

    // ---- IPanelHost (the item model's view of the panel) ----
    std::shared_ptr<platform::TShellFolder> Folder() override { return FFolder; }
    const std::uint8_t *FolderPidl() const override { return FFolderPidl.get(); }
    void OpenFolderPidl(const std::uint8_t *absolutePidl) override;
    void OpenFolderPath(const QString &path) override;
    int Columns() const override { return FGrid.Columns(); }
    int Rows() const override { return FGrid.Rows(); }
    int TopIndex() const override { return FGrid.TopIndex(); }
    int VisibleCount() const override { return FGrid.VisibleCount(); }
    int TextLineHeight() const override { return FLineHeight; }
    void ScrollToRowOf(int index) override;
    void RepaintItem(int index) override;
    const std::vector<int> &SelectionList() const override { return FSelection.List(); }
    imgshare::TIconCache &IconCache() override { return FIconCache; }
    platform::TSystemImageList &LargeImages() override;
    platform::TSystemImageList &SmallImages() override;
    double DeviceScale() const override { return FScale; }
    void QueueThumbnail(int id, bool atEnd) override;
    void StopWork() override;
    int ClientHeight() const override;
    QFont Font() const override { return font(); }
    TPanelItem *Item(int index) const override;
    void SelectOnly(int index) override;
    bool Editing(TPanelItem &item) override;
    imgshare::TImgInplaceEdit *Editor() override { return FEditor.get(); }

    // ---- IThumbnailHost (the worker pool's view of the panel) ----
    imgshare::TPanelItems &ThumbnailItems() override { return *FItems; }
    imgshare::TViewImage &ThumbnailOptions() override { return *FViewImage; }
    void ImageLoad(TPanelItem &item) override;
    QObject *ThumbnailReceiver() override { return this; }
    double ThumbnailScale() const override { return FScale; }

    // ---- Selection, keyboard and mouse ----
    // The item under a client point, or none.
    TPanelItem *HitTest(int x, int y) const;
    // The one routine through which clicks and keys change focus, anchor,
    // selection and the selected index.
    void SelectIndex(int index, Qt::KeyboardModifiers shift, bool focusOnly);
    void ClearSelection();
    void SelectAll();
    void InvertSelection();
    int SelectedCount() const { return int(FSelection.List().size()); }
    void KeyNavigate(int key, Qt::KeyboardModifiers shift);
    void KeyCommand(int key, Qt::KeyboardModifiers shift);
    void ClickCaption(int index, const QPoint &point);
    // Remembers a press on a selected item as the start of a drag.
    void ArmDrag(const QPoint &point, Qt::MouseButton button);
    // Applies a finished edit (the editor's OnDone): renames the item.
    void EditDone();
    // The Id of the item of the file `path`; -1 when none shows it.
    int IdOfPath(const QString &path) const;
    // Runs a shell verb ("copy", "cut", "paste", "delete") on the selection or
    // the shown folder; true when the shell ran it.
    virtual bool InvokeVerb(const QString &verb);
    // File-list mode: adds the files on the clipboard; false when there are none.
    virtual bool PasteFiles();

    // The context menu request at a client point: OnContextPopup, then the
    // shell's menu for the selection merged with ImgPopupMenu's, or else the
    // panel's own PopupMenu.
    virtual void DoContextPopup(const QPoint &point, bool &handled);
    // The keyboard's menu (Menu key, Shift+F10): DoContextPopup at the centre
    // of the focused cell's picture, scrolled into view.
    void ContextPopupAtFocus();
    // The inherited pop-up menu, shown for a right click that selects nothing.
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *menu) { FPopupMenu = menu; }
    // File-list mode: appends an item for every path (those that do not resolve
    // are skipped).
    bool DropFilesAsItems(const QStringList &files);
    // Scrolls a row when a drag rests near the top or bottom edge, at most
    // every 300 ms.
    void DragAutoScroll(const QPoint &point);

    // ---- Painting (client coordinates, into the off-screen picture) ----
    void Relayout(int width, int height);
    void UpdateScrollBar(bool resetPosition);
    void SetTopIndex(int index);
    bool AtBottom() const;
    void PaintBackground();
    void PaintFrame(int index);
    void PaintCellBorder(int index);
    void PaintImage(int index);
    void PaintCaption(int index);
    // Whether the caption of the item at `index` was cut to fit its cell.
    bool CaptionCut(int index) const;
    // Whether the item at `index` exists, is in view and captions are shown.
    bool CaptionInView(int index) const;
    // Part 0: the whole cell; part 1: its inner area.
    void InvalidateCell(int index, int part);
    // Follows a change of the client's device pixel ratio at once: what a
    // screen change or a scale change of the screen calls.
    void DevicePixelRatioChanged();
    // Closes the in-place editor without applying its text.
    void CancelEdit();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    // The client area's mouse input (client coordinates).
    virtual void MouseDown(QMouseEvent &event);
    virtual void MouseUp(QMouseEvent &event);
    virtual void MouseMove(QMouseEvent &event);
    virtual void DblClick(QMouseEvent &event);
    virtual void MouseWheel(QWheelEvent &event);
    // Drops on the client area.
    void DragEnter(QDragEnterEvent &event);
    void DragOver(QDragMoveEvent &event);
    void DragLeave();
    void Drop(QDropEvent &event);

    // Window creation and destruction: entering the view mode, the drop target.
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // Registers or revokes the client area as a drop target.
    void RegisterDropTarget();
    void RevokeDropTarget();

private:
    // Creation and option plumbing.
    void ConnectOptions();
    void RecreateWnd();
    void LayoutWidgets();
    int FrameWidth() const;
    void MeasureFont();
    void RefreshView();
    // Stores a colour option and paints the view anew when it changed.
    void SetViewColor(platform::TColor &field, platform::TColor value);
    void LayoutOptionsChanged();
    void DropTargetChanged();
    void FolderChanged();
    // Reads the shown folder again after a verb the panel ran (delete, paste,
    // a shell menu entry, a drop, a move out, a rename) with the rules of the
    // watcher's re-read, whether or not the watcher is on: the files may have
    // changed under the cells.
    void ReadAfterVerb();
    // What reads the folder again when a file job started by a verb or a
    // drop ends: only once `returned` is true (the starting call has
    // returned, having read the folder itself), and only while the panel lives.
    std::function<void()> ReadAfterJob(std::shared_ptr<const bool> returned);
    // Runs `verb`; the file work of a paste or delete that is still running
    // when the verb returns calls `onJobEnd` when it ends.
    bool RunShellVerb(const QString &verb, std::function<void()> onJobEnd);
    void OnScrollAction(int action);
    void RepaintMarkedCells();
    bool ClientEvent(QEvent *event);
    // Drag and drop and the shell's menus.
    std::unique_ptr<platform::TShellDropTarget> GetShellDropTarget(int index) const;
    std::unique_ptr<platform::TShellDropTarget> DropTargetAt(const QPoint &point,
                                                             int &target) const;
    Qt::DropAction FileEvent(const TFileDropTargetEvent &event, const QMimeData *data,
                             Qt::KeyboardModifiers keys, Qt::MouseButtons buttons,
                             const QPoint &point, Qt::DropAction effect);
    Qt::DropAction DropOnShell(QDropEvent &event, Qt::KeyboardModifiers keys, const QPoint &point);
    std::unique_ptr<QMimeData> GetSelectionDataObject();
    void ShowShellContextMenu(platform::TShellContextMenu &shell, const QPoint &point);
    void FinishScrollAction();
    void PaintClient(const QRect &rect);
    QColor PanelColor() const;

    // Painting helpers.
    // A logical rectangle, point or size of the client in the off-screen
    // picture's device pixels.
    QRect DeviceRect(const QRect &rect) const;
    QPoint DevicePoint(QPoint point) const;
    QSize DeviceSize(QSize size) const;
    // The off-screen picture's rectangle in logical pixels.
    QRect OffscreenRect() const;
    // Puts `picture` with its left-top at `at`, only inside `clip`: pixel for
    // pixel when it was made at this scale, else scaled to its logical size.
    void PutPicture(QPoint at, const QImage &picture, const QRect &clip);
    void UpdateGridMetrics();
    // Takes the client's device pixel ratio as the scale; true when it changed.
    bool AdoptScale();
    // After a change of scale: the pictures made for another ratio are
    // rendered again, those of the visible cells shown until then.
    void ForgetScaledPictures();
    // Follows the scale changes of the screen the panel's window is on.
    void WatchScreen();
    void FillOffscreen(const QRect &rect, const QColor &color);
    void DrawBand(const QRect &rect, int width, const QColor &color);
    void Draw3DRing(const QRect &rect, int width, platform::TColor topLeft,
                    platform::TColor bottomRight);
    bool ShownSelected(int index) const;
    void Invalidate(const QRect &rect);
    // Thumbnail arrival.
    void ThumbnailReady(imgshare::TThumbnailEvent &event);
    void AcceptThumbnail(int index, int result, QImage picture);
    // Drops the rendered pictures farthest from the view past the budget.
    void KeepThumbnailsInBudget();
    void DrawSmallIconBadge(int index);

    // Folder loading.
    bool BindFolder(const std::uint8_t *pidl, std::shared_ptr<platform::TShellFolder> &folder);
    void EnterFolderMode();
    void EnterFileMode();
    void ReadFolder(bool reset);
    void SortItems();
    // Sorts after a SortType or Descend change and repaints the visible cells.
    void Resort();
    void ResetThumbnails();
    TPanelItem *InsertFile(const QString &path);
    void SetCurrentDirectory();
    void ClearList();
    void ShowEmptyGrid();
    bool ShowsEmptyText() const;
    // Sets a field that changes how the cells look, repainting them.
    template <typename T> void SetRepainting(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        if (FWindowCreated)
            SetTopIndex(FGrid.TopIndex());
    }
    void PaintEmptyText();
    // A re-read that keeps the position: the item being renamed keeps its
    // editor (moved with its caption) while its file is still there.
    QString EditedPath() const;
    void FollowEditor(int index, const QRect &oldCaption);
    // A paste into the shown folder: the items that are not in `known` are
    // selected once the folder was read again.
    void BeginPasteSelection();
    // Runs a shell action; a paste selects its items once the folder is read again.
    bool RunShellAction(const std::function<bool()> &action, bool paste);
    void SelectPasted(const QHash<QString, int> &where);
    void ShowCaptionTip(QHelpEvent &event);

    // Owned objects; the order of declaration is the order of creation.
    std::unique_ptr<imgshare::TPanelItems> FItems;
    std::unique_ptr<imgshare::TView> FView;
    std::unique_ptr<imgshare::TViewImage> FViewImage;
    std::unique_ptr<imgshare::TDefaultExec> FDefaultExec;
    QImage FBitmap;
    double FScale = 1.0;
    std::unique_ptr<imgshare::TImgPopupMenu> FImgPopupMenu;
    std::unique_ptr<imgshare::TShellChangeNotification> FShellChangeNotification;
    std::unique_ptr<imgshare::ThumbnailWorkerPool> FThumbnailWorkers;
    imgshare::TIconCache FIconCache;
    std::unique_ptr<QWidget> FClient;
    std::unique_ptr<QScrollBar> FScrollBarWidget;
    std::unique_ptr<imgshare::TImgInplaceEdit> FEditor;

    imgshare::TBorderStyle FBorderStyle = imgshare::bsSingle;
    bool FCtl3D = true;
    TPanelGrid FGrid;
    imgshare::TThumbnailBudget FThumbnailBudget;
    TPanelSelection FSelection;
    bool FMultiSelect = false;
    bool FScrollBar = true;
    bool FLayoutLock = false;
    bool FHideSelection = true;
    bool FReadOnly = false;
    int FPaintedColumns = -1;
    int FPaintedRows = -1;
    bool FFontMeasured = false;
    int FLineHeight = 0;
    imgshare::TViewMode FViewMode = imgshare::ivmFolder;
    bool FDescend = false;
    imgshare::TSortTypeEx FSortType = imgshare::istName;
    platform::TPidl FFolderPidl;
    platform::TPidl FDesktopPidl;
    std::shared_ptr<platform::TShellFolder> FFolder;
    int FDragState = dsIdle;
    QPoint FDragOrigin;
    // A right press waits for its release to open the menu; a drag cancels it.
    bool FRightClickPending = false;
    // A plain press on an item of a selection of several: the selection stays
    // for a drag, and becomes that item alone when the button is released
    // without one (as file managers do); -1 when none is pending.
    int FSelectOnRelease = -1;
    // The drag now over the panel: copies of its files (empty outside a drag or
    // for a drag without files), its keys and buttons, where it last was.
    QStringList FDragFiles;
    Qt::KeyboardModifiers FDragKeys;
    Qt::MouseButtons FDragButtons;
    QPoint FLastDragPoint;
    QElapsedTimer FScrollTick;
    std::unique_ptr<QTimer> FAutoScrollTimer;
    bool FDropRegistered = false;
    QMenu *FPopupMenu = nullptr;
    int FDropTargetIndex = -1;
    platform::TColor FColor = platform::clWhite;
    platform::TColor FFontColor = platform::clWindowText;
    bool FWindowCreated = false;
    QPainter *FCanvas = nullptr;
    QString FEmptyText;
    Qt::TextElideMode FCaptionElision = Qt::ElideRight;
    bool FEmptyCells = true;
    // Set while a re-read runs that keeps the open editor.
    bool FKeepEditor = false;
    // The paths the shown folder held before a paste, while its files may
    // still arrive (until the user selects something else or another folder
    // is shown); the paste's own items are the ones not among them.
    bool FPastePending = false;
    bool FPasteJoined = false;
    QSet<QString> FPasteKnown;
    // The screen whose scale changes the panel follows.
    QMetaObject::Connection FScreenDpi[2];
    // Set while the cell of an arrived thumbnail is painted: a picture of
    // another ratio that the arrival leaves on the item (an OnImageLoaded
    // handler's) is shown as it is, not rendered again, so that no endless
    // round of renders can start.
    bool FPaintingArrival = false;
};

} // namespace imgpanel
