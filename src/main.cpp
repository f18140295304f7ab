// The program's entry: the application object and its title, the windows
// created at start, the main window shown, the message loop.
#include "app/AppForms.h"
#include "app/Application.h"

#include <clocale>

int main(int argc, char **argv)
{
    // The video window's OpenGL drawing shares textures between contexts.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app::TApplication application(argc, argv);
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    application.setApplicationName(QStringLiteral("Vostrel"));
    application.SetTitle(QStringLiteral("Vostrel"));

    app::TAppForms forms;
    forms.FormVantor->show();
    return application.exec();
}
