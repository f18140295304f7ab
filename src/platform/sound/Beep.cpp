/*
 * Holds the process-wide handler in a function-local static, made at first use, which Beep tests
 * on each call and SetBeepHandler swaps.
 */
#include "Beep.h"

#include <QApplication>
#include <utility>

namespace platform
{

namespace
{
BeepHandler &installedHandler()
{
    static BeepHandler handler;
    return handler;
}
} // namespace

void Beep()
{
    if (const BeepHandler &handler = installedHandler())
        handler();
    else
        QApplication::beep();
}

BeepHandler SetBeepHandler(BeepHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

} // namespace platform
