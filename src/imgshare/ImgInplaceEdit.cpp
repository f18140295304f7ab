#include "imgshare/ImgInplaceEdit.h"

#include "imgshare/PanelHost.h"
#include "imgshare/PanelItem.h"
#include "imgshare/ViewImage.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace imgshare
{

namespace
{

// The keys the editor keeps from the form's navigation and shortcuts.
bool IsEditorKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// Widest line of one paragraph wrapped within `width` (at word boundaries, a
// word longer than the line broken anywhere); adds its line count to `lines`.
qreal WrapParagraph(const QString &paragraph, const QFont &font, int width, int &lines)
{
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
        ++lines;
    }
    layout.endLayout();
    return widest;
}

bool HasLineBreak(const QMimeData &source)
{
    if (!source.hasText())
        return false;
    const QString text = source.text();
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

} // namespace

TImgInplaceEdit::TImgInplaceEdit(IPanelHost &panel, QWidget *window)
    : QPlainTextEdit(window), FPanel(panel)
{
    hide();
    setFocusPolicy(Qt::ClickFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each line centred; the text keeps TextMargin pixels from the left and
    // right inner edges, none from the top.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(option);
    document()->setDocumentMargin(0);
    setViewportMargins(TextMargin, 0, TextMargin, 0);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

QString TImgInplaceEdit::Text() const
{
    // toPlainText would turn no-break spaces into spaces.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool TImgInplaceEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !HasLineBreak(*source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TImgInplaceEdit::insertFromMimeData(const QMimeData *source)
{
    if (HasLineBreak(*source))
        return;
    QPlainTextEdit::insertFromMimeData(source);
    FitToText();
}

bool TImgInplaceEdit::Modified() const
{
    return document()->isModified();
}

void TImgInplaceEdit::SetModified(bool modified)
{
    document()->setModified(modified);
}

void TImgInplaceEdit::Open(int itemIndex, const QRect &bounds, const QString &text)
{
    FItemIndex = itemIndex;
    FFinished = false;
    // The text shows in the font FitToText measures with.
    setFont(FPanel.Font());
    setGeometry(bounds);
    SetText(text);
    FitToText();
    selectAll();
    SetModified(false);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void TImgInplaceEdit::SelectBaseName()
{
    const QString text = Text();
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        selectAll();
        return;
    }
    QTextCursor cursor(document());
    cursor.setPosition(int(dot), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TImgInplaceEdit::Accept()
{
    if (isHidden())
        return;
    FFinished = true;
    HideEditor();
    Done();
}

void TImgInplaceEdit::Cancel()
{
    if (isHidden())
        return;
    FFinished = true;
    HideEditor();
}

void TImgInplaceEdit::HideEditor()
{
    if (isHidden())
        return;
    // The focus moves before the box hides, so that hiding does not hand it to
    // some other control of the form.
    if (hasFocus())
        FocusPanel();
    hide();
}

void TImgInplaceEdit::FitToText()
{
    const QSize text =
        MeasureText(toPlainText(), FPanel.Font(), FPanel.ViewImage().CellWidth() - 4);
    const int w = text.width() + 8;
    if (w != width()) {
        resize(w, height());
        if (TPanelItem *item = FPanel.Item(FItemIndex)) {
            const QRect line = item->ItemRect(TPanelItem::irCaption);
            move(line.left() + line.width() / 2 - w / 2, y());
        }
    }
    resize(w, std::max(0, std::min(text.height() + 4, FPanel.ClientHeight() - y())));
}

QSize TImgInplaceEdit::MeasureText(const QString &text, const QFont &font, int width)
{
    const int inner = std::max(width - 2 * TextMargin, 1);
    int lines = 0;
    qreal widest = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n')))
        widest = std::max(widest, WrapParagraph(paragraph, font, inner, lines));
    const int textWidth = static_cast<int>(std::ceil(widest));
    return {textWidth + 2 * TextMargin, std::max(lines, 1) * QFontMetrics(font).lineSpacing()};
}

bool TImgInplaceEdit::event(QEvent *event)
{
    // Tab, Enter and Escape belong to the editor: no shortcut or default button
    // of the form may take them while it has the focus.
    if (event->type() == QEvent::ShortcutOverride &&
        IsEditorKey(static_cast<QKeyEvent *>(event)->key())) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void TImgInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Accept();
        // A refused name keeps the editor open (and focused) for a correction.
        if (isHidden())
            FocusPanel();
        event->accept();
        return;
    case Qt::Key_Escape:
        Cancel();
        FocusPanel();
        event->accept();
        return;
    case Qt::Key_Delete:
        // Measured before the deletion: the box never becomes too small.
        FitToText();
        QPlainTextEdit::keyPressEvent(event);
        return;
    default:
        QPlainTextEdit::keyPressEvent(event);
        FitToText();
    }
}

void TImgInplaceEdit::inputMethodEvent(QInputMethodEvent *event)
{
    QPlainTextEdit::inputMethodEvent(event);
    FitToText();
}

void TImgInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The editor's own context menu takes the focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    HideEditor();
    if (!FFinished)
        Done();
}

bool TImgInplaceEdit::focusNextPrevChild(bool)
{
    return false;
}

void TImgInplaceEdit::Done()
{
    if (OnDone)
        OnDone(this);
}

void TImgInplaceEdit::FocusPanel()
{
    if (QWidget *panel = parentWidget())
        panel->setFocus(Qt::OtherFocusReason);
}

} // namespace imgshare
