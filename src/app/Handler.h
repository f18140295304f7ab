#pragma once
// Runs the program's event handlers so that an exception never travels through
// Qt's own code: the handler's exception is caught at the handler's edge and
// shown in the application's standard error box, and the program goes on.
//
//   connect(LoadDvdTitlesButton, &QPushButton::clicked, this, Handler(this,
//   &MainWindow::LoadDvdTitlesButtonClick));
//
// User-interface thread only.
#include "app/Application.h"

#include <utility>

namespace app
{

// Calls `handler()`; an exception it lets escape goes to the standard error box.
template <class F> void RunHandler(F &&handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        TApplication::ShowCurrentException();
    }
}

// A slot that runs `form->*method()` through RunHandler (signal arguments are ignored).
template <class Form> auto Handler(Form *form, void (Form::*method)())
{
    return [form, method] { RunHandler([form, method] { (form->*method)(); }); };
}

} // namespace app
