// Placeholder entry until the main window lands; replaced by the application's main.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Vostrel"));
    label.show();
    return app.exec();
}
