// The real programs as a screen reader reads them: vostrel and vostrel-panel
// run on the virtual X server in a private D-Bus session, whose accessibility
// bus the AT-SPI reader (python3-pyatspi, tests/atspi/dump_tree.py) walks.
// English under LANG=en_US.UTF-8, the design's Japanese under
// LANG=ja_JP.UTF-8; the panel's cells named by file, the focus moving with
// the Right key, and the focus change heard as a screen reader hears it.
#include "SessionBus.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace
{

const QString kPython = QStringLiteral("/usr/bin/python3");

// The AT-SPI scripts of the tests (tests/atspi).
QString Script(const char *name)
{
    return QStringLiteral(VOSTREL_TEST_DATA "/../atspi/") + QString::fromLatin1(name);
}

struct Node {
    int depth = 0;
    QString role, name;
    QStringList states;
};

// A program of the build started for the reader, stopped at the end.
class Program
{
public:
    Program(const QString &name, const QStringList &arguments, const QProcessEnvironment &env)
    {
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QCoreApplication::applicationDirPath() + "/../" + name, arguments);
    }
    ~Program()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(10000)) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    bool Started() { return FProcess.waitForStarted(); }

private:
    QProcess FProcess;
};

class AtSpi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QProcess probe;
        probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
            GTEST_SKIP() << "python3-pyatspi is not installed";
        ASSERT_FALSE(bus.Address().isEmpty()) << "no session bus";
        // Qt also takes the accessibility bus from the X root window's
        // AT_SPI_BUS property, which another program's session on this
        // display may have left behind: the programs here use the test's bus.
        QProcess::execute(
            QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("AT_SPI_BUS")});
    }

    // The environment of a program and of the reader: the private bus,
    // accessibility on, one language, and folders of the test's own.
    QProcessEnvironment Environment(const QString &lang) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(v));
        env.insert("LANG", lang);
        env.insert("DBUS_SESSION_BUS_ADDRESS", bus.Address());
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("VOSTREL_DRIVE_C", home.filePath("c"));
        return env;
    }

    // The accessible tree of the application `name`, as the reader prints it.
    std::vector<Node> Tree(const QString &name, const QString &lang)
    {
        QProcess reader;
        reader.setProcessEnvironment(Environment(lang));
        reader.start(kPython, {Script("dump_tree.py"), name, QStringLiteral("60")});
        std::vector<Node> nodes;
        if (!reader.waitForFinished(120000)) {
            reader.kill();
            reader.waitForFinished();
            ADD_FAILURE() << "the reader did not end";
            return nodes;
        }
        const QList<QByteArray> lines = reader.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.isEmpty())
                continue;
            EXPECT_FALSE(o.contains("error")) << line.constData();
            Node node;
            node.depth = o.value("depth").toInt();
            node.role = o.value("role").toString();
            node.name = o.value("name").toString();
            for (const auto &s : o.value("states").toArray())
                node.states << s.toString();
            nodes.push_back(node);
        }
        return nodes;
    }

    static QStringList Names(const std::vector<Node> &nodes, const QString &role)
    {
        QStringList names;
        for (const Node &n : nodes)
            if (n.role == role)
                names << n.name;
        return names;
    }

    SessionBus bus;
    QTemporaryDir home;
};

struct Language {
    const char *lang;
    QStringList buttons, icons;
};

TEST_F(AtSpi, TheWindowIsReadInTheUsersLanguage)
{
    const Language languages[] = {
        {"en_US.UTF-8",
         {"Capture", "Load DVD", "Delete All", "Make Sheet"},
         {"Play", "Pause", "Stop", "Full Screen", "Snapshot", "Frame Back (,)",
          "Frame Forward (.)"}},
        {"ja_JP.UTF-8",
         {"キャプチャー", "DVD読込", "キャプチャーDEL", "一覧作成"},
         {"再生", "一時停止", "停止", "全画面表示", "スナップショット", "コマ戻し (,)",
          "コマ送り (.)"}},
    };
    for (const Language &l : languages) {
        SCOPED_TRACE(l.lang);
        const QString lang = QString::fromLatin1(l.lang);
        Program vostrel(QStringLiteral("vostrel"), {}, Environment(lang));
        ASSERT_TRUE(vostrel.Started());
        const std::vector<Node> tree = Tree(QStringLiteral("Vostrel"), lang);
        const QStringList buttons = Names(tree, QStringLiteral("push button")) +
                                    Names(tree, QStringLiteral("toggle button")) +
                                    Names(tree, QStringLiteral("check box"));
        for (const QString &name : l.buttons + l.icons)
            EXPECT_TRUE(buttons.contains(name))
                << qPrintable(name) << " among " << qPrintable(buttons.join(" | "));
        // The menu bar's menus: the design's English names in both languages.
        const QStringList menus = Names(tree, QStringLiteral("menu item"));
        for (const char *menu : {"File", "Setting", "Text", "Help"})
            EXPECT_TRUE(menus.contains(QString::fromLatin1(menu)))
                << menu << " among " << qPrintable(menus.join(" | "));
        // Every button, slider, list and text control on screen has a name.
        const QStringList controls = {"push button", "toggle button", "check box",
                                      "slider",      "list",          "text"};
        for (const Node &n : tree)
            EXPECT_FALSE(controls.contains(n.role) && n.states.contains("showing") &&
                         n.name.isEmpty())
                << qPrintable(n.role) << " at depth " << n.depth;
    }
}

TEST_F(AtSpi, ThePanelIsAListOfItsFilesAndTheFocusFollowsTheKeys)
{
    QTemporaryDir folder;
    const QStringList files = {"p1.bmp", "p2.bmp", "p3.bmp"};
    for (const QString &name : files) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(folder.filePath(name), "BMP"));
    }
    const QString lang = QStringLiteral("en_US.UTF-8");
    Program panel(QStringLiteral("vostrel-panel"), {folder.path()}, Environment(lang));
    ASSERT_TRUE(panel.Started());
    const auto listItems = [&](QString *focused) {
        const std::vector<Node> tree = Tree(QStringLiteral("vostrel-panel"), lang);
        QStringList items;
        for (const Node &n : tree) {
            if (n.role != "list item")
                continue;
            items << n.name;
            if (n.states.contains("focused"))
                *focused = n.name;
        }
        return items;
    };
    QString focused;
    EXPECT_EQ(listItems(&focused), files);
    // A screen reader listening for focus changes...
    QProcess watcher;
    watcher.setProcessEnvironment(Environment(lang));
    watcher.start(
        kPython, {Script("watch_focus.py"), QStringLiteral("vostrel-panel"), QStringLiteral("60")});
    QByteArray heard;
    const auto hears = [&](const QByteArray &line) {
        heard += watcher.readAllStandardOutput();
        return heard.split('\n').contains(line);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return hears("ready"); }, 30000));
    // ...while the grid, which has the keys from the start, is moved on by Right.
    QProcess xdo;
    xdo.start(QStringLiteral("xdotool"),
              {"search", "--sync", "--name", QDir(folder.path()).dirName(), "windowfocus", "--sync",
               "key", "Home", "Right"});
    ASSERT_TRUE(xdo.waitForFinished(30000) && xdo.exitCode() == 0);
    QString after;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            listItems(&after);
            return after == files[1];
        },
        20000))
        << "focused: " << qPrintable(after);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hears(files[1].toUtf8()); }, 20000))
        << "heard: " << heard.constData();
    watcher.kill();
    watcher.waitForFinished();
}

} // namespace
