// The windows' language: which catalogue the user's UI languages choose, the
// English catalogue built into the program, every text of the windows,
// dialogs and vostrel-panel translated, every English text fitting its
// control at the design's sizes and fonts, and every control named for
// screen readers in the window's language.
#include "platform/core/UiLanguage.h"
#include "TestSupport.h"
#include "app/AppForms.h"
#include "app/CaptureEveryDialog.h"
#include "app/GoToDialog.h"
#include "app/MakerSite.h"
#include "app/OpenUrlDialog.h"
#include "viewer/PanelWindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QTranslator>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using platform::TUiLanguage;

namespace
{

struct Choice {
    QStringList uiLanguages;
    QString language;
};

TEST(UiLanguageChoice, FollowsTheUsersLanguagesInOrder)
{
    const QStringList available = {QStringLiteral("en")};
    const Choice table[] = {
        {{QStringLiteral("C")}, QString()},
        {{QStringLiteral("POSIX")}, QString()},
        {{QStringLiteral("ja-JP"), QStringLiteral("ja")}, QString()},
        {{QStringLiteral("ja")}, QString()},
        {{QStringLiteral("en-US"), QStringLiteral("en")}, QStringLiteral("en")},
        {{QStringLiteral("en_GB")}, QStringLiteral("en")},
        // A language without a catalogue: the next one listed that has one...
        {{QStringLiteral("de-DE"), QStringLiteral("ja-JP")}, QString()},
        {{QStringLiteral("de-DE"), QStringLiteral("en-US")}, QStringLiteral("en")},
        // ...and English when none has.
        {{QStringLiteral("de-DE"), QStringLiteral("de")}, QStringLiteral("en")},
        {{QStringLiteral("en-US"), QStringLiteral("ja-JP")}, QStringLiteral("en")},
    };
    for (const Choice &c : table)
        EXPECT_EQ(TUiLanguage::Choose(c.uiLanguages, available), c.language)
            << qPrintable(c.uiLanguages.join(QLatin1Char(',')));
    // A catalogue added for another language is taken for it.
    EXPECT_EQ(TUiLanguage::Choose({QStringLiteral("fr-FR")},
                                  {QStringLiteral("en"), QStringLiteral("fr")}),
              QStringLiteral("fr"));
}

TEST(UiLanguageChoice, TheEnglishCatalogueIsBuiltIn)
{
    EXPECT_TRUE(TUiLanguage::Available().contains(QStringLiteral("en")));
    EXPECT_FALSE(TUiLanguage::Available().contains(QStringLiteral("ja")));
}

// One text a user sees, and where.
struct Shown {
    QString where;
    QString text;
};

void AddText(std::vector<Shown> &out, const QObject *owner, const QString &what,
             const QString &text)
{
    if (!text.isEmpty())
        out.push_back({owner->objectName() + QLatin1Char('.') + what, text});
}

// Every caption, title, tooltip and menu entry of `root` and its children.
std::vector<Shown> TextsOf(const QWidget *root)
{
    std::vector<Shown> out;
    AddText(out, root, QStringLiteral("windowTitle"), root->windowTitle());
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        AddText(out, w, QStringLiteral("toolTip"), w->toolTip());
        AddText(out, w, QStringLiteral("accessibleName"), w->accessibleName());
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            AddText(out, w, QStringLiteral("text"), b->text());
        if (const auto *l = qobject_cast<const QLabel *>(w))
            AddText(out, w, QStringLiteral("text"), l->text());
        if (const auto *g = qobject_cast<const QGroupBox *>(w))
            AddText(out, w, QStringLiteral("title"), g->title());
        if (const auto *m = qobject_cast<const QMenu *>(w))
            AddText(out, w, QStringLiteral("title"), m->title());
    }
    for (const QAction *a : root->findChildren<QAction *>()) {
        AddText(out, a, QStringLiteral("text"), a->text());
        AddText(out, a, QStringLiteral("toolTip"), a->toolTip());
    }
    return out;
}

bool HasJapanese(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x9fff) || (u >= 0xff00 && u <= 0xffef))
            return true;
    }
    return false;
}

// The windows made in a drive C of their own, in the design's texts...
class DesignWindows : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("VOSTREL_DRIVE_C", drive.path().toUtf8()); }
    void TearDown() override
    {
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        qunsetenv("VOSTREL_DRIVE_C");
    }

    // The program's windows and dialogs, and vostrel-panel's window.
    struct Windows {
        app::TAppForms forms;
        app::OpenUrlDialog url;
        app::GoToDialog goTo{25.0};
        app::CaptureEveryDialog every;
        viewer::TPanelWindow panel;
        std::vector<QWidget *> All()
        {
            return {forms.Main.get(),
                    forms.Preview.get(),
                    forms.Logo.get(),
                    forms.About.get(),
                    forms.Drive.get(),
                    &url,
                    &goTo,
                    &every,
                    &panel};
        }
        // Shows each window in turn and hands it and each of its widgets to `visit`.
        void EachShownWidget(const std::function<void(QWidget *window, QWidget *w)> &visit)
        {
            for (QWidget *window : All()) {
                window->show();
                QCoreApplication::processEvents();
                for (QWidget *w : window->findChildren<QWidget *>())
                    visit(window, w);
                window->hide();
            }
        }
    };

    // Checks that every control of every window is named for screen
    // readers, in English when `english`; returns how many were.
    static int CheckNames(bool english);

    QTemporaryDir drive;
};

// ...and in English: the catalogue installed for one test, removed after it.
class EnglishWindows : public DesignWindows
{
protected:
    void SetUp() override
    {
        DesignWindows::SetUp();
        ASSERT_TRUE(TUiLanguage::InstallLanguage(*qApp, QStringLiteral("en")));
    }
};

QString AccessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The controls a user works or reads: whatever takes the keyboard focus,
// and the pictures and the video.
bool IsControl(QWidget *w)
{
    if (!w->isVisible() || w->objectName() == QLatin1String("client") ||
        qobject_cast<QScrollBar *>(w) || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
        return false;
    return (w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractSlider *>(w) ||
           w->inherits("platform::TImage") || w->inherits("platform::TVideoWindow");
}

int DesignWindows::CheckNames(bool english)
{
    Windows windows;
    int named = 0;
    windows.EachShownWidget([&](QWidget *window, QWidget *w) {
        if (!IsControl(w))
            return;
        const QString name = AccessibleName(w);
        EXPECT_FALSE(name.isEmpty())
            << qPrintable(window->objectName()) << '.' << qPrintable(w->objectName()) << " ("
            << w->metaObject()->className() << ')';
        EXPECT_FALSE(english && HasJapanese(name))
            << qPrintable(w->objectName()) << ": " << qPrintable(name);
        named += !name.isEmpty();
    });
    // The icon buttons speak the window's language.
    app::MainWindow &form = *windows.forms.Main;
    const std::pair<QWidget *, const char *> icons[] = {
        {form.btPlay, english ? "Play" : "再生"},
        {form.btPause, english ? "Pause" : "一時停止"},
        {form.btStop, english ? "Stop" : "停止"},
        {form.btFullScreen, english ? "Full Screen" : "全画面表示"},
        {form.SnapshotButton, english ? "Snapshot" : "スナップショット"},
        {form.TitleButtons[0], english ? "Title 1" : "タイトル 1"}};
    for (const auto &[button, name] : icons)
        EXPECT_EQ(AccessibleName(button), QString::fromUtf8(name))
            << qPrintable(button->objectName());
    return named;
}

TEST_F(DesignWindows, EveryControlIsNamedForScreenReaders)
{
    EXPECT_GT(CheckNames(false), 30);
}

TEST_F(EnglishWindows, EveryControlIsNamedForScreenReaders)
{
    EXPECT_GT(CheckNames(true), 30);
}

TEST_F(EnglishWindows, ShowNoTextOfTheDesignsJapanese)
{
    Windows windows;
    int seen = 0;
    for (QWidget *window : windows.All()) {
        for (const Shown &s : TextsOf(window)) {
            ++seen;
            EXPECT_FALSE(HasJapanese(s.text)) << qPrintable(s.where) << ": " << qPrintable(s.text);
        }
    }
    EXPECT_GT(seen, 60);
}

TEST_F(EnglishWindows, CarryTheEnglishTexts)
{
    Windows windows;
    app::MainWindow &form = *windows.forms.Main;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.CaptureButton->text(), QStringLiteral("Capture"));
    EXPECT_EQ(form.LoadDvdTitlesButton->text(), QStringLiteral("Load DVD"));
    EXPECT_EQ(form.MakeSheetButton->text(), QStringLiteral("Make Sheet"));
    EXPECT_EQ(form.btPlay->toolTip(), QStringLiteral("Play"));
    EXPECT_EQ(form.FileMenu->title(), QStringLiteral("&File"));
    EXPECT_EQ(form.Defaultdrive->text(), QStringLiteral("Default Dri&ve..."));
    EXPECT_EQ(form.CaptureCountLabel->text(), QStringLiteral("0 captures above."));
    EXPECT_EQ(form.WebBrowser->source(), QUrl(QStringLiteral("qrc:/vostrel/start_en.html")));
    EXPECT_TRUE(form.WebBrowser->toPlainText().contains(QStringLiteral("Make Sheet")));
    EXPECT_EQ(windows.forms.Drive->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->text(),
              QStringLiteral("Close"));
    EXPECT_EQ(viewer::TPanelWindow::EmptyFolderText(), QStringLiteral("This folder is empty."));
}

// The width a control's caption has to be drawn in: a button's contents
// area as the style lays it out (its frame, margins and the radio mark
// taken off), a label's contents; -1 for a control without a caption.
int CaptionRoom(QWidget *w, QString *caption)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            return -1;
        *caption = label->text();
        return label->contentsRect().width() - 2 * label->margin();
    }
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!button || button->text().isEmpty())
        return -1;
    *caption = button->text();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton *>(w))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QCheckBox *>(w))
        contents = QStyle::SE_CheckBoxContents;
    else if (!qobject_cast<QPushButton *>(w))
        return -1; // the title buttons: file names, never translated
    int room = w->style()->subElementRect(contents, &option, w).width();
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    return room;
}

// Every caption of the English windows fits the room its control gives it
// at the design's sizes and fonts: nothing is elided or clipped.
TEST_F(EnglishWindows, TextsFitTheirControls)
{
    Windows windows;
    int measured = 0;
    windows.EachShownWidget([&](QWidget *window, QWidget *w) {
        QString caption;
        const int room = w->isVisible() ? CaptionRoom(w, &caption) : -1;
        if (room < 0)
            return;
        ++measured;
        // Lines of a label each; the mnemonic's '&' takes no room.
        int needed = 0;
        for (const QString &line : caption.split(QLatin1Char('\n')))
            needed =
                std::max(needed, QFontMetrics(w->font()).size(Qt::TextShowMnemonic, line).width());
        EXPECT_LE(needed, room) << qPrintable(window->objectName()) << '.'
                                << qPrintable(w->objectName()) << ": " << qPrintable(caption);
    });
    EXPECT_GT(measured, 20);
}

} // namespace
