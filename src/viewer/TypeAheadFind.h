#pragma once
// Type-ahead find over an image panel, as file managers do it: typing the
// start of a name selects the first item (in the order shown) whose name
// starts so, ignoring case. Keys typed within a second of each other extend
// what is sought; after a pause typing starts afresh. A space only extends a
// name already begun (on its own it keeps selecting the focused item), and
// keys with Ctrl, Alt or Meta are left to the panel.
// Threading: user-interface thread only. Ownership: a child of the window;
// watches the panel's key presses through an event filter.
#include <QElapsedTimer>
#include <QObject>
#include <QString>

namespace imgpanel
{
class TImgPanel;
}

namespace viewer
{

class TTypeAheadFind : public QObject
{
public:
    // The pause after which typing starts a new name.
    static constexpr qint64 PauseMs = 1000;

    TTypeAheadFind(imgpanel::TImgPanel &panel, QObject *parent);

    // What was sought last.
    const QString &Sought() const { return FSought; }
    // Whether the pause has passed: the next key starts a new name.
    bool Paused() const;
    // Adds `text` to what is sought and selects the first match; false when
    // nothing matches (the selection then stays).
    bool Type(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    imgpanel::TImgPanel &FPanel;
    QString FSought;
    QElapsedTimer FSinceLastKey;
};

} // namespace viewer
