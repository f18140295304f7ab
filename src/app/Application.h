#pragma once
// TApplication: the application object. It carries the application title,
// installs the shell icon look-up for the image utilities (IconProviderScope),
// maps the designed font names to installed faces, and shows the standard
// error box: an exception that escapes an event handler is caught (in notify,
// and by the handler wrappers of Handler.h) and its text is shown in a
// critical message box; the program then goes on.
//
// The error box can be replaced (SetErrorReporter) so that tests see the
// text instead of a modal box. One instance per process, created by main on
// the user-interface thread; everything here runs on that thread.
#include "imgshare/IconProviderScope.h"

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace app
{

class TApplication : public QApplication
{
    Q_OBJECT

public:
    using ErrorReporter = std::function<void(const QString &text)>;

    TApplication(int &argc, char **argv);

    // The running application object, or null when the process's application
    // object is not a TApplication.
    static TApplication *Instance();

    QString Title() const { return FTitle; }
    void SetTitle(const QString &title) { FTitle = title; }

    // Replaces the message box; an empty reporter restores it. Returns the old one.
    ErrorReporter SetErrorReporter(ErrorReporter reporter);

    // Shows `text` in the standard error box.
    void ShowError(const QString &text);

    // Shows the error box for the exception being handled (call inside a catch).
    static void ShowCurrentException();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QString FTitle;
    ErrorReporter FReporter;
    // The shell icon look-up as the image utilities' icon provider, installed
    // once the application object exists and removed before it ends.
    imgshare::TIconProviderScope FIconProvider;
};

// Text of an exception for the error box.
QString ExceptionText(const std::exception_ptr &error);

} // namespace app
