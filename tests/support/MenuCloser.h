#pragma once
// Closes a pop-up menu as soon as it shows, after recording its entries, and
// optionally chooses one of them: for tests of code that runs a menu's own
// event loop.
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QStringList>

namespace testsupport
{

// Records the entries of a menu when it shows and closes it, choosing the
// entry named `choose` (none: closed without a choice).
class MenuCloser : public QObject
{
public:
    MenuCloser(QMenu *menu, QString choose = {}) : FMenu(menu), FChoose(std::move(choose))
    {
        menu->installEventFilter(this);
    }
    QStringList shown;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        QAction *chosen = nullptr;
        for (QAction *action : FMenu->actions()) {
            if (action->isSeparator())
                continue;
            shown << action->text();
            if (action->text() == FChoose)
                chosen = action;
        }
        QMetaObject::invokeMethod(
            FMenu,
            [menu = FMenu, chosen] {
                if (chosen) {
                    menu->setActiveAction(chosen);
                    chosen->trigger();
                }
                menu->close();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QMenu *FMenu;
    QString FChoose;
};

} // namespace testsupport
