// What screen readers and keyboard users meet in vostrel-panel, on the X
// server: the image panel, through Qt's accessibility interfaces, as a list
// of the cells on screen named by file, with focus and selection that follow
// the keys; the grid holding the keyboard focus when the window opens and
// after a menu closes. (The controls' names are checked in each language by
// UiLanguageTest, the main window's Tab order by MainWindowTest, what a
// screen reader reads over AT-SPI by AtSpiXvfbTest.)
#include "PanelTestSupport.h"
#include "TestSupport.h"
#include "viewer/PanelWindow.h"

#include <QAccessible>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using namespace testsupport;
using viewer::TPanelWindow;

namespace
{

TEST(Accessibility, PanelIsAListOfItsCellsFollowingTheKeys)
{
    QTemporaryDir folder;
    const QStringList files = {"p1.bmp", "p2.bmp", "p3.bmp", "p4.bmp"};
    for (const QString &name : files)
        writeBmp(folder.filePath(name), 40, 30, Qt::blue);
    TPanelWindow window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(window.ShowFolder(folder.path()));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    imgpanel::TImgPanel &panel = window.Panel();
    ASSERT_EQ(panel.Items().Count(), 4);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface *cell = list->child(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::ListItem);
        EXPECT_EQ(cell->text(QAccessible::Name), files[i]);
        EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("%1 of 4").arg(i + 1));
        EXPECT_EQ(list->indexOfChild(cell), i);
        EXPECT_EQ(cell->parent(), list);
        // The cell's place on screen leads back to it.
        EXPECT_EQ(list->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }

    QTest::keyClick(&panel, Qt::Key_Home);
    QTest::keyClick(&panel, Qt::Key_Right);
    QAccessibleInterface *second = list->child(1);
    EXPECT_TRUE(second->state().focused);
    EXPECT_TRUE(second->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_FALSE(list->child(0)->state().focused);
    EXPECT_EQ(list->focusChild(), second);
    // Ctrl moves only the focus: the selection stays on the second cell.
    QTest::keyClick(&panel, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(list->child(2)->state().focused);
    EXPECT_FALSE(list->child(2)->state().selected);
    EXPECT_TRUE(second->state().selected);
}

TEST(Accessibility, PanelWindowKeepsTheKeysOnTheGrid)
{
    QTemporaryDir folder;
    writeBmp(folder.filePath("a.bmp"), 40, 30, Qt::blue);
    TPanelWindow window;
    window.resize(600, 400);
    ASSERT_TRUE(window.ShowFolder(folder.path()));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The grid has the keys from the start...
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &window.Panel(); }));
    // ...and again once a menu opened from the keyboard closes with Escape.
    QMenu *go = window.menuBar()->findChildren<QMenu *>().value(0);
    ASSERT_NE(go, nullptr);
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == go; }));
    QTest::keyClick(go, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &window.Panel(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "no focus");
    // Keys reach the grid: Ctrl+A selects its item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.Panel().SelectedCount(), 1);
}

} // namespace
