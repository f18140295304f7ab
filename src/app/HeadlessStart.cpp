/*
 * Selects the Qt platform before constructing the application, which reads it, and sets the
 * numeric locale afterwards, overriding Qt's own.
 */
#include "HeadlessStart.h"

#include <clocale>

namespace app
{

std::unique_ptr<TApplication> HeadlessStart(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto application = std::make_unique<TApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return application;
}

} // namespace app
