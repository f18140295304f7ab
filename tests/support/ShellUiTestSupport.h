#pragma once
// Helpers for the tests of the shell's user-interface objects: a user data
// folder of the test's own (GIO's home Trash and desktop entries live below
// it), and prompts that answer in code and record what was asked.
#include "TestSupport.h"
#include "platform/shellui/ShellPrompts.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport
{

// Points XDG_DATA_HOME and XDG_CONFIG_HOME at a temporary folder before the
// first test, which is before GIO first reads them (it keeps what it read).
// The applications installed on the machine stay out of sight as well, so the
// tests see only the desktop entries they write themselves: XDG_DATA_DIRS
// names copies of the system's data folders made of links to everything but
// their "applications" (MIME types and icons stay as installed), and
// XDG_CONFIG_DIRS an empty folder (no system-wide default applications).
class TUserDirsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(DataHome()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.path() + "/config"));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(SystemDataWithoutApplications()));
        ASSERT_TRUE(QDir().mkpath(FDir.path() + "/config-dirs"));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(FDir.path() + "/config-dirs"));
    }
    static QString DataHome() { return Instance().FDir.path() + "/data"; }
    static QString ConfigHome() { return Instance().FDir.path() + "/config"; }
    static TUserDirsEnvironment &Instance()
    {
        static TUserDirsEnvironment *env = [] {
            auto *e = new TUserDirsEnvironment; // owned by GoogleTest once added
            ::testing::AddGlobalTestEnvironment(e);
            return e;
        }();
        return *env;
    }

private:
    QString SystemDataWithoutApplications()
    {
        const QString system = qEnvironmentVariableIsEmpty("XDG_DATA_DIRS")
                                   ? QStringLiteral("/usr/local/share:/usr/share")
                                   : qEnvironmentVariable("XDG_DATA_DIRS");
        QStringList mirrors;
        for (const QString &folder : system.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString mirror = FDir.path() + "/system" + QString::number(mirrors.size());
            QDir().mkpath(mirror);
            const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
            for (const QFileInfo &entry : QDir(folder).entryInfoList(all)) {
                if (entry.fileName() != QLatin1String("applications"))
                    QFile::link(entry.absoluteFilePath(), mirror + "/" + entry.fileName());
            }
            mirrors.append(mirror);
        }
        return mirrors.join(QLatin1Char(':'));
    }

    QTemporaryDir FDir;
};

// Registers the environment in every test program that includes this header,
// before main runs the tests.
inline const bool ShellUiEnvironmentAdded = (TUserDirsEnvironment::Instance(), true);

// Answers every question as set up and records it. Installed while it lives.
class TTestPrompts : public platform::IShellPrompts
{
public:
    TTestPrompts() : FPrevious(Install(this)) {}
    ~TTestPrompts() override { Install(FPrevious); }
    TTestPrompts(const TTestPrompts &) = delete;
    TTestPrompts &operator=(const TTestPrompts &) = delete;

    bool trashAnswer = true;
    bool deleteAnswer = true;
    QList<platform::TConflictAnswer> conflictAnswers; // taken in order; Skip when none left
    bool applyToAll = false;                          // every answer is "Apply to all"
    Qt::DropAction dropAnswer = Qt::IgnoreAction;

    QList<QStringList> trashAsked;
    QList<QStringList> deleteAsked;
    QList<QPair<QString, QString>> conflicts;
    QList<QPair<Qt::DropActions, Qt::DropAction>> dropAsked;
    QStringList errors;

    bool ConfirmTrash(const QStringList &paths) override
    {
        trashAsked.append(paths);
        return trashAnswer;
    }
    bool ConfirmDeleteForGood(const QStringList &paths) override
    {
        deleteAsked.append(paths);
        return deleteAnswer;
    }
    platform::TConflictAnswer AskConflict(const QString &source, const QString &target) override
    {
        conflicts.append({source, target});
        return conflictAnswers.isEmpty() ? platform::TConflictAnswer::Skip
                                         : conflictAnswers.takeFirst();
    }
    bool ApplyToAll() const override { return applyToAll; }
    Qt::DropAction ChooseDropAction(Qt::DropActions offered, Qt::DropAction preferred) override
    {
        dropAsked.append({offered, preferred});
        return dropAnswer;
    }
    void ShowError(const QString &text) override { errors.append(text); }

private:
    platform::IShellPrompts *FPrevious;
};

// A temporary folder (canonical path `root`) holding "src/a.bmp" ("aaa") and
// an empty "dst", with the prompts installed.
class TShellUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ShellUiEnvironmentAdded);
        ASSERT_TRUE(dir.isValid());
        root = QFileInfo(dir.path()).canonicalFilePath();
        writeFile(root + "/src/a.bmp", "aaa");
        ASSERT_TRUE(QDir(root).mkpath("dst"));
    }

    QTemporaryDir dir;
    QString root;
    TTestPrompts prompts;
};

} // namespace testsupport
