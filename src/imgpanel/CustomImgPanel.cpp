// TCustomImgPanel: creation, destruction, properties, option changes, the
// window and the Qt event plumbing.
#include "imgpanel/CustomImgPanel.h"
#include "imgpanel/PanelAccessible.h"

#include "imgshare/DefaultExec.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/ImgPopupMenu.h"
#include "imgshare/PanelItems.h"
#include "imgshare/ShellChangeNotification.h"
#include "imgshare/ThumbnailEvent.h"
#include "imgshare/ThumbnailWorkerPool.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/ShellDropTarget.h"
#include "platform/shellui/SystemImageList.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace imgpanel
{

namespace
{

constexpr int DefaultWidth = 250;
constexpr int DefaultHeight = 150;
constexpr int DefaultIconSpacing = 4;
// The sunken edge of BorderStyle bsSingle, and the plain border without Ctl3D.
constexpr int EdgeWidth = 2;
constexpr int PlainBorderWidth = 1;

} // namespace

TCustomImgPanel::TCustomImgPanel(QWidget *parent) : QWidget(parent)
{
    // Screen readers see the panel as a list of its cells.
    TPanelAccessible::InstallFactory();
    setFocusPolicy(Qt::StrongFocus);
    FItems = std::make_unique<imgshare::TPanelItems>(*this);
    FView = std::make_unique<imgshare::TView>(this);
    FViewImage = std::make_unique<imgshare::TViewImage>(this);
    FDefaultExec = std::make_unique<imgshare::TDefaultExec>();
    FBitmap = QImage(0, 0, QImage::Format_BGR888);
    FImgPopupMenu = std::make_unique<imgshare::TImgPopupMenu>();
    FShellChangeNotification = std::make_unique<imgshare::TShellChangeNotification>(this);
    // The spacing is set before ConnectOptions has given the view its handlers, so these two calls
    // cannot start a layout of the panel while its client, scroll bar and editor do not exist yet.
    FView->IconSpacing().SetX(DefaultIconSpacing);
    FView->IconSpacing().SetY(DefaultIconSpacing);
    FThumbnailWorkers = std::make_unique<imgshare::ThumbnailWorkerPool>(*this);

    // The client is a Qt child of the panel and also held by a unique_ptr. This frees it once
    // only: the member goes before the QWidget base does, and a deleted child takes itself off its
    // parent's list. The scroll bar is held the same way.
    FClient = std::make_unique<QWidget>(this);
    FClient->setObjectName(QStringLiteral("client"));
    // Qt does not erase the client before a paint, so PaintClient has to cover the whole rectangle
    // it is given.
    FClient->setAttribute(Qt::WA_OpaquePaintEvent);
    FClient->setAttribute(Qt::WA_NoSystemBackground);
    // Focus given to the client goes to the panel, which is why the key and focus handlers are the
    // panel's own.
    FClient->setFocusProxy(this);
    FClient->setMouseTracking(true);
    FClient->installEventFilter(this);
    FScrollBarWidget = std::make_unique<QScrollBar>(Qt::Vertical, this);
    FScrollBarWidget->setFocusPolicy(Qt::NoFocus);
    FScrollBarWidget->setRange(0, 0);
    connect(FScrollBarWidget.get(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(action); });
    connect(FScrollBarWidget.get(), &QScrollBar::sliderReleased, this,
            [this] { FinishScrollAction(); });

    FAutoScrollTimer = std::make_unique<QTimer>();
    // The timer repeats the scroll check with the last known drag point, so scrolling can go on
    // while the pointer rests near an edge.
    connect(FAutoScrollTimer.get(), &QTimer::timeout, this,
            [this] { DragAutoScroll(FLastDragPoint); });

    FEditor = std::make_unique<imgshare::TImgInplaceEdit>(*this, FClient.get());
    FEditor->hide();
    FEditor->OnDone = [this](platform::TObject *) { EditDone(); };

    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(DefaultWidth, DefaultHeight);
    // Qt holds back the resize event of a widget that is not shown yet, so the children are placed
    // here directly rather than through resizeEvent.
    LayoutWidgets();
}

TCustomImgPanel::~TCustomImgPanel()
{
    // No more events reach the panel's handlers while it is taken apart (the
    // child widgets going away move the focus).
    FWindowCreated = false;
    FClient->removeEventFilter(this);
    clearFocus();
    // The watcher first, then the worker: both must be gone before anything
    // they use is freed. The editor goes before the items it may name.
    FShellChangeNotification.reset();
    FThumbnailWorkers->StopWork();
    FEditor.reset();
    FThumbnailWorkers.reset();
    FItems.reset();
}

// ---- Properties ----

void TCustomImgPanel::SetBorderStyle(imgshare::TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    RecreateWnd();
}

void TCustomImgPanel::SetCtl3D(bool value)
{
    if (value == FCtl3D)
        return;
    FCtl3D = value;
    // Without bsSingle the frame is 0 pixels wide whatever Ctl3D says, so the new value is only
    // stored and shows once the border is turned on.
    if (FBorderStyle == imgshare::bsSingle)
        RecreateWnd();
}

void TCustomImgPanel::SetDescend(bool value)
{
    if (value == FDescend)
        return;
    FDescend = value;
    Resort();
}

void TCustomImgPanel::SetSortType(imgshare::TSortTypeEx value)
{
    if (value == FSortType)
        return;
    FSortType = value;
    Resort();
}

void TCustomImgPanel::Resort()
{
    SortItems();
    // Setting the top index it already has keeps the scroll position and paints the visible cells
    // anew, here in their new order.
    SetTopIndex(FGrid.TopIndex());
}

void TCustomImgPanel::SetHideSelection(bool value)
{
    if (value == FHideSelection)
        return;
    FHideSelection = value;
    SetTopIndex(FGrid.TopIndex());
}

void TCustomImgPanel::SetReadOnly(bool value)
{
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    if (FReadOnly)
        CancelEdit();
}

void TCustomImgPanel::SetScrollBar(bool value)
{
    if (value == FScrollBar)
        return;
    FScrollBar = value;
    FScrollBarWidget->setVisible(FScrollBar);
    LayoutWidgets();
    if (FScrollBar)
        UpdateScrollBar(true);
}

void TCustomImgPanel::SetViewMode(imgshare::TViewMode value)
{
    if (value == FViewMode)
        return;
    FViewMode = value;
    // Before the window exists the mode is only stored; CreateWnd later enters whichever mode is
    // set by then.
    if (!FWindowCreated)
        return;
    if (FViewMode == imgshare::ivmFile)
        EnterFileMode();
    else
        EnterFolderMode();
}

// The field comes by reference so that both colour setters share one compare, store and refresh.
// Before the window exists the colour is stored without a refresh.
void TCustomImgPanel::SetViewColor(platform::TColor &field, platform::TColor value)
{
    if (value == field)
        return;
    field = value;
    if (FWindowCreated)
        RefreshView();
}

void TCustomImgPanel::SetColor(platform::TColor value)
{
    SetViewColor(FColor, value);
}

void TCustomImgPanel::SetFontColor(platform::TColor value)
{
    SetViewColor(FFontColor, value);
}

QColor TCustomImgPanel::PanelColor() const
{
    return platform::ToQColor(FColor);
}

// ---- The window ----

void TCustomImgPanel::HandleNeeded()
{
    if (!FWindowCreated)
        CreateWnd();
}

// The order matters: the font is measured before Relayout because the caption line height is part
// of the row pitch, and the view mode is entered last, when the grid already has its size. The
// font is skipped when a client resize has measured it earlier.
void TCustomImgPanel::CreateWnd()
{
    FWindowCreated = true;
    FDesktopPidl = platform::TShellFolder::SpecialFolderLocation(platform::CSIDL_DESKTOP);
    ConnectOptions();
    if (!FFontMeasured)
        MeasureFont();
    Relayout(FClient->width(), FClient->height());
    if (FViewMode == imgshare::ivmFile)
        EnterFileMode();
    else
        EnterFolderMode();
}

// No widget or item is destroyed here. The panel gives up its drop target and counts as not
// created, so option changes are only stored until CreateWnd runs again.
void TCustomImgPanel::DestroyWnd()
{
    RevokeDropTarget();
    FWindowCreated = false;
}

void TCustomImgPanel::RecreateWnd()
{
    // The children are placed first because CreateWnd lays out the grid from the client's current
    // size, which a new frame width changes. Without a window this is the only step.
    LayoutWidgets();
    if (!FWindowCreated)
        return;
    DestroyWnd();
    CreateWnd();
}

// Running this again after RecreateWnd just replaces each handler with an equal one. A change of
// items only refreshes the view, while a change of layout or image options also computes the grid
// again.
void TCustomImgPanel::ConnectOptions()
{
    FView->OnItemsChange = [this](platform::TObject *) { RefreshView(); };
    FView->OnLayoutChange = [this](platform::TObject *) { LayoutOptionsChanged(); };
    FViewImage->OnChange = [this](platform::TObject *) { LayoutOptionsChanged(); };
    FDefaultExec->OnChange = [this](platform::TObject *) { DropTargetChanged(); };
    FShellChangeNotification->OnChange = [this](platform::TObject *) { FolderChanged(); };
}

int TCustomImgPanel::FrameWidth() const
{
    if (FBorderStyle != imgshare::bsSingle)
        return 0;
    return FCtl3D ? EdgeWidth : PlainBorderWidth;
}

// Example: a 250 by 150 panel with the 2-pixel edge leaves 246 by 146 inside; a bar 16 pixels wide
// makes the client 230 wide and starts at x 232. If the bar is wider than the inside, the client
// gets width 0, not a negative one.
void TCustomImgPanel::LayoutWidgets()
{
    const int f = FrameWidth();
    const QRect inside = rect().adjusted(f, f, -f, -f);
    int clientWidth = inside.width();
    if (FScrollBar) {
        const int barWidth = FScrollBarWidget->sizeHint().width();
        clientWidth = std::max(inside.width() - barWidth, 0);
        FScrollBarWidget->setGeometry(inside.left() + clientWidth, inside.top(), barWidth,
                                      inside.height());
    }
    FScrollBarWidget->setVisible(FScrollBar);
    // A changed client size comes back through eventFilter as a Resize event, and that is where
    // the grid is laid out again.
    FClient->setGeometry(inside.left(), inside.top(), clientWidth, std::max(inside.height(), 0));
}

void TCustomImgPanel::resizeEvent(QResizeEvent *)
{
    LayoutWidgets();
}

void TCustomImgPanel::showEvent(QShowEvent *)
{
    HandleNeeded();
    WatchScreen();
}

void TCustomImgPanel::paintEvent(QPaintEvent *)
{
    // Only the frame: the client widget and the scroll bar cover the rest.
    const int f = FrameWidth();
    if (f == 0)
        return;
    QPainter painter(this);
    QRect ring = rect();
    if (!FCtl3D) {
        painter.setPen(platform::ToQColor(platform::clWindowFrame));
        // A one-pixel pen draws the right and bottom sides one pixel beyond the rectangle's size,
        // so it is shrunk by one to stay inside the widget.
        painter.drawRect(ring.adjusted(0, 0, -1, -1));
        return;
    }
    const std::pair<platform::TColor, platform::TColor> rings[] = {
        {platform::clBtnShadow, platform::clBtnHighlight},
        {platform::cl3DDkShadow, platform::cl3DLight}};
    // Each pass draws one ring and then moves a pixel inwards. The two rings fill exactly
    // EdgeWidth, so a change of that constant needs a matching number of rings.
    for (const auto &[topLeft, bottomRight] : rings) {
        painter.setPen(platform::ToQColor(topLeft));
        painter.drawLine(ring.topLeft(), ring.topRight());
        painter.drawLine(ring.topLeft(), ring.bottomLeft());
        painter.setPen(platform::ToQColor(bottomRight));
        painter.drawLine(ring.bottomLeft(), ring.bottomRight());
        painter.drawLine(ring.topRight(), ring.bottomRight());
        ring.adjust(1, 1, -1, -1);
    }
}

void TCustomImgPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && FWindowCreated) {
        // A new font changes the caption line, and with it the row pitch: the
        // grid is laid out again before the view is refreshed.
        MeasureFont();
        LayoutOptionsChanged();
    }
}

bool TCustomImgPanel::event(QEvent *event)
{
    if (event->type() == imgshare::TThumbnailEvent::EventType) {
        ThumbnailReady(static_cast<imgshare::TThumbnailEvent &>(*event));
        return true;
    }
    // The window moved to another screen: Qt tells every widget of it.
    if (event->type() == QEvent::ScreenChangeInternal) {
        // The base class handles the event first; only then does the panel move its watch to the
        // new screen and adopt the new ratio.
        const bool handled = QWidget::event(event);
        WatchScreen();
        DevicePixelRatioChanged();
        return handled;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange) {
        const bool handled = QWidget::event(event);
        DevicePixelRatioChanged();
        return handled;
    }
#endif
    return QWidget::event(event);
}

bool TCustomImgPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FClient.get())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        PaintClient(static_cast<QPaintEvent *>(event)->rect());
        // Returning true keeps the event from the client's own paint handler, which has nothing to
        // add to the copied picture.
        return true;
    case QEvent::Resize:
        // A resize can arrive before CreateWnd, and the layout needs the caption line height.
        if (!FFontMeasured)
            MeasureFont();
        Relayout(FClient->width(), FClient->height());
        return false;
    default:
        return ClientEvent(event);
    }
}

// Only the part of the rectangle that the picture covers is copied; any remainder keeps the panel
// colour. At scale 1 logical and device pixels coincide and are copied one to one. At scale 2 the
// logical area 20 by 20 at (10, 10) is read from 40 by 40 device pixels at (20, 20).
void TCustomImgPanel::PaintClient(const QRect &rect)
{
    QPainter painter(FClient.get());
    // Before the first layout the picture may not cover the client yet.
    const QRect offscreen = OffscreenRect();
    if (!offscreen.contains(rect))
        painter.fillRect(rect, PanelColor());
    const QRect source = rect.intersected(offscreen);
    if (source.isEmpty())
        return;
    if (FScale == 1.0)
        painter.drawImage(source.topLeft(), FBitmap, source);
    else
        painter.drawImage(QRectF(source), FBitmap, QRectF(DeviceRect(source)));
}

void TCustomImgPanel::MeasureFont()
{
    const QFontMetrics metrics(font());
    // Some fonts report a negative leading, which would make the lines overlap: height 15 with
    // leading -1 gives 15, with leading 2 it gives 17.
    FLineHeight = metrics.height() + std::max(metrics.leading(), 0);
    FEditor->setFont(font());
    QPalette palette = FEditor->palette();
    palette.setColor(QPalette::Text, platform::ToQColor(platform::clWindowText));
    FEditor->setPalette(palette);
    FFontMeasured = true;
}

// ---- Option changes ----

void TCustomImgPanel::RefreshView()
{
    FThumbnailWorkers->StopWork();
    ResetThumbnails();
    // During a layout change only the repaint is left out; the thumbnails are reset all the same,
    // and LayoutOptionsChanged refreshes again once the lock is off.
    if (!FLayoutLock)
        Invalidate(FClient->rect());
}

void TCustomImgPanel::LayoutOptionsChanged()
{
    // A job made with the old options must not deliver into the new layout.
    FThumbnailWorkers->StopWork();
    FLayoutLock = true;
    try {
        // The picture's present logical size is passed back in, so the cells are computed anew
        // while the area they fill stays the same.
        Relayout(OffscreenRect().width(), OffscreenRect().height());
    } catch (...) {
        // A lock left on after an exception would keep later refreshes from repainting the client.
        FLayoutLock = false;
        throw;
    }
    FLayoutLock = false;
    RefreshView();
}

void TCustomImgPanel::DropTargetChanged()
{
    if (FDefaultExec->DropTarget())
        RegisterDropTarget();
    else
        RevokeDropTarget();
}

void TCustomImgPanel::FolderChanged()
{
    ReadFolder(false);
}

// ---- Scroll bar ----

void TCustomImgPanel::OnScrollAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        ScrollRowUp();
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        ScrollRowDown();
        break;
    case QAbstractSlider::SliderPageStepSub:
        PageUp();
        break;
    case QAbstractSlider::SliderPageStepAdd:
        PageDown();
        break;
    case QAbstractSlider::SliderMove:
        // Qt emits actionTriggered before it updates the bar's value, so the new place is read
        // from sliderPosition. The bar counts rows and the grid counts items: row 3 with 4 columns
        // gives top index 12.
        SetTopIndex(FScrollBarWidget->sliderPosition() * FGrid.Columns());
        break;
    case QAbstractSlider::SliderToMinimum:
        ScrollHome();
        break;
    case QAbstractSlider::SliderToMaximum:
        ShowLastItem();
        break;
    default:
        return;
    }
    FinishScrollAction();
}

// Top index 12 with 4 columns puts the bar at row 3, and a negative index counts as 0. With no
// columns the bar is left alone, as the division would fail. The repaint is immediate, so the
// cells keep up with a slider being dragged.
void TCustomImgPanel::FinishScrollAction()
{
    // The bar shows where the panel is, not where the action would have put it.
    // (setValue, unlike setSliderPosition, triggers no further action.)
    if (FGrid.Columns() > 0)
        FScrollBarWidget->setValue(std::max(FGrid.TopIndex(), 0) / FGrid.Columns());
    FClient->repaint();
}

// ---- IPanelHost ----

void TCustomImgPanel::OpenFolderPidl(const std::uint8_t *absolutePidl)
{
    SetFolderPidl(absolutePidl);
}

void TCustomImgPanel::OpenFolderPath(const QString &path)
{
    SetFolder(path);
}

platform::TSystemImageList &TCustomImgPanel::LargeImages()
{
    return platform::TSystemImageList::Large();
}

platform::TSystemImageList &TCustomImgPanel::SmallImages()
{
    return platform::TSystemImageList::Small();
}

void TCustomImgPanel::QueueThumbnail(int id, bool atEnd)
{
    FThumbnailWorkers->QueueThumbnail(id, atEnd);
}

void TCustomImgPanel::StopWork()
{
    FThumbnailWorkers->StopWork();
}

int TCustomImgPanel::ClientHeight() const
{
    return FClient->height();
}

// Any index outside the list gives null, so callers may pass -1 for no item: with 5 items, 4 is
// the last valid index and 5 gives null. SelectedItem relies on this.
TPanelItem *TCustomImgPanel::Item(int index) const
{
    return index >= 0 && index < FItems->Count() ? FItems->Item(index) : nullptr;
}

bool TCustomImgPanel::Editing(TPanelItem &item)
{
    // Editing is allowed unless a handler clears the flag, which it receives by reference.
    bool allow = true;
    if (OnEditing)
        OnEditing(this, &item, allow);
    return allow;
}

void TCustomImgPanel::ImageLoad(TPanelItem &item)
{
    if (OnImageLoad)
        OnImageLoad(this, &item);
}

TPanelItem *TCustomImgPanel::SelectedItem() const
{
    return Item(FSelection.SelectedIndex());
}

void TCustomImgPanel::CancelEdit()
{
    // The destructor frees the editor before the other widgets, so the pointer can be null during
    // teardown. A hidden editor has no edit to cancel.
    if (FEditor && FEditor->isVisible())
        FEditor->Cancel();
}

} // namespace imgpanel
