// Shared main of the test executables: a QApplication exists for the whole
// run, as in the program, so widget, painting and event tests can use it.
#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
