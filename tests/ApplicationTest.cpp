// The application's standard error box: an exception escaping an event handler
// (through notify or a connected handler) is shown with its text, and the
// program goes on handling events.
#include "app/Application.h"
#include "TestSupport.h"
#include "app/Handler.h"

#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

// Throws from its event handler for user events, counts the others.
class Thrower : public QObject
{
public:
    int handled = 0;
    bool throwStd = true;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++handled;
        // Only the first user event throws, so a second one can show that the same object still
        // receives events.
        if (handled == 1) {
            if (throwStd)
                throw std::runtime_error("ファイルが見つかりません");
            // An int carries no message, which makes the receiver use its general text.
            throw 42;
        }
        return true;
    }
};

class ApplicationTest : public ::testing::Test
{
protected:
    // The list outlives a single test, and entries left from an earlier one would upset the
    // counts.
    void SetUp() override { testsupport::errorBoxes().clear(); }
};

TEST_F(ApplicationTest, TheTestsRunUnderTheProgramsApplicationObject)
{
    ASSERT_NE(app::TApplication::Instance(), nullptr);
    EXPECT_EQ(app::TApplication::Instance()->Title(), QStringLiteral("Vostrel"));
}

TEST_F(ApplicationTest, NotifyShowsAHandlersExceptionAndGoesOn)
{
    for (bool throwStd : {true, false}) {
        SCOPED_TRACE(throwStd);
        // SetUp runs once for the whole test, so the second round has to empty the list itself.
        testsupport::errorBoxes().clear();
        Thrower target;
        target.throwStd = throwStd;
        QEvent first(QEvent::User);
        // The handler never returned a result, so the event counts as not handled.
        EXPECT_FALSE(QCoreApplication::sendEvent(&target, &first));
        ASSERT_EQ(testsupport::errorBoxes().size(), 1);
        EXPECT_EQ(testsupport::errorBoxes().first(),
                  throwStd ? QStringLiteral("ファイルが見つかりません")
                           : QStringLiteral("An unknown error occurred."));
        // Posted events still arrive afterwards.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        // Delivers the posted event now; without it, handled would still be 1.
        QCoreApplication::processEvents();
        EXPECT_EQ(target.handled, 2);
        EXPECT_EQ(testsupport::errorBoxes().size(), 1);
    }
}

struct Form : QObject {
    int runs = 0;
    void Click()
    {
        // Counted before the throw, so runs shows that the handler was entered on each click.
        ++runs;
        throw std::runtime_error("Bitmap image is not valid.");
    }
};

TEST_F(ApplicationTest, ConnectedHandlerErrorsGoToTheErrorBoxEveryTime)
{
    QPushButton button(QStringLiteral("OK"));
    Form form;
    QObject::connect(&button, &QPushButton::clicked, &form, app::Handler(&form, &Form::Click));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Two runs and two boxes show that the first exception did not break the connection.
    EXPECT_EQ(form.runs, 2);
    EXPECT_EQ(testsupport::errorBoxes(),
              QStringList({"Bitmap image is not valid.", "Bitmap image is not valid."}));
    // The button must not stay pressed after its handler threw.
    EXPECT_FALSE(button.isDown());
}

TEST_F(ApplicationTest, ErrorBoxUsesTheInstalledReporterUntilRemoved)
{
    app::TApplication *application = app::TApplication::Instance();
    QStringList seen;
    app::TApplication::ErrorReporter previous =
        application->SetErrorReporter([&](const QString &text) { seen << text; });
    application->ShowError(QStringLiteral("one"));
    // The temporary reporter refers to the local list seen, so it has to be replaced before the
    // test ends. "two" then reaches the earlier reporter, which fills errorBoxes().
    application->SetErrorReporter(previous);
    application->ShowError(QStringLiteral("two"));
    EXPECT_EQ(seen, QStringList({"one"}));
    EXPECT_EQ(testsupport::errorBoxes(), QStringList({"two"}));
}

} // namespace
