// vostrel-demo: the end-to-end demo for machines without a display. Opens a
// generated sample clip, captures ten frames, builds the contact sheet and
// prints the paths it wrote.
#include "app/HeadlessStart.h"
#include "demo/TDemo.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    const auto application = app::HeadlessStart(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir work;
    try {
        if (!work.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        demo::TDemo::Run(work.path(), out);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vostrel-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
