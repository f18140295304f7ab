/*
 * Keeps the event loop running when a handler throws. notify catches the exception,
 * ShowCurrentException turns it into text, and ShowError passes that to the reporter if one is
 * set, otherwise to a message box.
 */
#include "Application.h"

#include "platform/fonts/FontSubstitutes.h"

#include <QMessageBox>
#include <utility>

namespace app
{

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    platform::FontSubstitutes::Install();
}

TApplication *TApplication::Instance()
{
    return qobject_cast<TApplication *>(QCoreApplication::instance());
}

TApplication::ErrorReporter TApplication::SetErrorReporter(ErrorReporter reporter)
{
    return std::exchange(FReporter, std::move(reporter));
}

void TApplication::ShowError(const QString &text)
{
    if (FReporter) {
        FReporter(text);
        return;
    }
    QMessageBox::critical(activeWindow(), FTitle, text);
}

void TApplication::ShowCurrentException()
{
    const QString text = ExceptionText(std::current_exception());
    // With another kind of application object there is no reporter or title to use, so a plain box
    // is shown.
    if (TApplication *application = Instance())
        application->ShowError(text);
    else
        QMessageBox::critical(QApplication::activeWindow(), QString(), text);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        // The event counts as not handled.
        return false;
    }
}

QString ExceptionText(const std::exception_ptr &error)
{
    try {
        // Rethrowing a null pointer is undefined, so null falls through to the general text, as
        // does anything not derived from std::exception.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QCoreApplication::translate("app::TApplication", "An unknown error occurred.");
}

} // namespace app
