/*
 * Turns plain printable key presses on the panel into a search by the start of a name, with
 * eventFilter choosing the keys and Type extending or restarting the sought text.
 */
#include "viewer/TypeAheadFind.h"

#include "imgpanel/ImgPanel.h"
#include "imgshare/PanelItems.h"

#include <QKeyEvent>

namespace viewer
{

TTypeAheadFind::TTypeAheadFind(imgpanel::TImgPanel &panel, QObject *parent)
    : QObject(parent), FPanel(panel)
{
    panel.installEventFilter(this);
}

bool TTypeAheadFind::Paused() const
{
    // A timer never started counts as a pause.
    return !FSinceLastKey.isValid() || FSinceLastKey.elapsed() > PauseMs;
}

bool TTypeAheadFind::Type(const QString &text)
{
    if (Paused())
        FSought.clear();
    FSinceLastKey.start();
    FSought += text;
    const imgshare::TPanelItems &items = FPanel.Items();
    for (int i = 0; i < items.Count(); ++i) {
        if (items.Item(i)->DisplayName().startsWith(FSought, Qt::CaseInsensitive)) {
            FPanel.SelectIndex(i, Qt::NoModifier, false);
            return true;
        }
    }
    // Text without a match stays sought: "x" typed after "ab" keeps "abx" until a pause.
    return false;
}

bool TTypeAheadFind::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &FPanel || event->type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    const QString text = key.text();
    if ((key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
        text.isEmpty() || !text.at(0).isPrint())
        return false;
    const bool continuing =
        FSinceLastKey.isValid() && FSinceLastKey.elapsed() <= PauseMs && !FSought.isEmpty();
    if (text.at(0).isSpace() && !continuing)
        return false;
    // The key is used up even without a match, so the panel does not act on it too.
    Type(text);
    return true;
}

} // namespace viewer
