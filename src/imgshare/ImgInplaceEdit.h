#pragma once
// The edit box the panel shows over an item's caption to rename it: several
// lines, each centred, wrapping inside the box with no horizontal scrolling.
// TPanelItem::BeginEdit opens it; Enter accepts (OnDone), Escape cancels (no
// OnDone), and losing the focus ends editing and keeps the text (OnDone).
// Threading: user-interface thread only. Ownership: a child widget of the
// panel's window (Qt parent), created by the panel and living as long as it;
// it only refers to the panel through IPanelHost.
#include "platform/core/Persistent.h"

#include <QPlainTextEdit>
#include <QSize>

namespace imgshare
{

class IPanelHost;

class TImgInplaceEdit : public QPlainTextEdit, public platform::TObject
{
public:
    // Pixels between the box's inner edges and the text, left and right.
    static constexpr int TextMargin = 2;

    // Hidden, not reachable by Tab; `window` is the panel's window (the parent).
    TImgInplaceEdit(IPanelHost &panel, QWidget *window);

    // Index of the item being edited.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index) { FItemIndex = index; }
    // Editing was already ended by Enter or Escape.
    bool Finished() const { return FFinished; }
    void SetFinished(bool finished) { FFinished = finished; }
    // Whether a file's name opens with only the part before its extension
    // selected, as file managers open it (off: the whole name).
    bool SelectsBaseName() const { return FSelectsBaseName; }
    void SetSelectsBaseName(bool value) { FSelectsBaseName = value; }
    // Selects the text before its last dot (a leading dot starts no
    // extension); the whole text when there is no extension.
    void SelectBaseName();
    // Called once editing ended by Enter or by a focus loss (Sender = the editor).
    platform::TNotifyEvent OnDone;

    // The text exactly as typed (no character replaced, a no-break space included).
    QString Text() const;
    void SetText(const QString &text) { setPlainText(text); }
    // Whether the user changed the text since the flag was cleared.
    bool Modified() const;
    void SetModified(bool modified);

    // Shows the box at `bounds` for the item at `itemIndex` with `text` in the
    // panel's font, fitted, all selected, unmodified and focused.
    void Open(int itemIndex, const QRect &bounds, const QString &text);
    // While visible: ends editing and calls OnDone.
    void Accept();
    // While visible: ends editing without OnDone.
    void Cancel();
    // Hides the box; the focus, when the box had it, goes to the panel.
    void HideEditor();
    // Sizes the box to the wrapped text: centred under the item's caption line
    // when its width changes, growing downwards but never below the panel's
    // client area.
    void FitToText();

    // Size of `text` wrapped within `width` pixels (margins included), as the
    // panel's caption drawing lays it out: the widest line plus both margins,
    // and the height of all lines (at least one).
    static QSize MeasureText(const QString &text, const QFont &font, int width);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // A name is one line: pasted or dropped text with a line break is refused.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void Done();
    void FocusPanel();

    IPanelHost &FPanel;
    int FItemIndex = -1;
    bool FFinished = false;
    bool FSelectsBaseName = false;
};

} // namespace imgshare
