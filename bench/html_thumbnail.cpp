// Time to render the thumbnail of hostile and ordinary HTML pages of up to
// 1 MB: the goal is at most one second for any page. Each page is written to a
// temporary folder and loaded as a 70 x 51 igtPreview thumbnail three times;
// the slowest load counts.
//
//   bench_html_thumbnail          one line per page: "<page> bytes=N seconds=S"
//                                 and a last line "slowest seconds=S"
#include "imgutils/ImgUtil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{

constexpr qsizetype PageBytes = 1024 * 1024;

// `unit` repeated up to the page size, after `head`.
QByteArray repeated(const QByteArray &head, const QByteArray &unit)
{
    QByteArray page = head;
    while (page.size() + unit.size() <= PageBytes)
        page += unit;
    return page;
}

struct Page {
    const char *name;
    QByteArray bytes;
};

std::vector<Page> pages()
{
    QByteArray nested6;
    for (int i = 0; i < 6; ++i)
        nested6 += "<table border=1><tr><td>";
    nested6 += "cell";
    for (int i = 0; i < 6; ++i)
        nested6 += "</td></tr></table>";
    return {
        {"paragraphs", repeated("<html><body>", "<p>Lorem ipsum dolor sit amet, <b>consectetur</b> "
                                                "adipiscing elit, sed do eiusmod tempor.</p>\n")},
        {"unclosed_tables", repeated("", "<table><tr><td>x")},
        {"unclosed_tables_img", repeated("", "<table><tr><td><img src='missing.png'>")},
        {"nested_tables_in_one_table",
         repeated("<table>", "<tr><td>" + nested6 + "</td><td>" + nested6 + "</td></tr>")},
        {"unclosed_divs", repeated("", "<div>x")},
        {"unclosed_lists", repeated("", "<ul><li>x")},
        {"unclosed_inline", repeated("", "<b><i><u>x")},
        {"missing_images", repeated("", "<img src='missing.png' width=20 height=20>")},
        {"distinct_missing_images",
         [] {
             QByteArray page;
             for (int i = 0; page.size() < PageBytes - 64; ++i)
                 page += "<img src='missing" + QByteArray::number(i) + ".png'>";
             return page;
         }()},
        {"one_big_table", repeated("<table border=1>", "<tr><td>a</td><td>b</td><td>c</td></tr>")},
        {"plain_text", repeated("", "words and more words ")},
    };
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    imgutils::TImgUtil util;
    double slowest = 0;
    for (const Page &page : pages()) {
        const QString path = dir.filePath(QString::fromLatin1(page.name) + ".html");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(page.bytes) != page.bytes.size())
            return 1;
        file.close();
        double worst = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            const int result = util.LoadImage(path, 70, 51);
            worst = std::max(worst, timer.nsecsElapsed() / 1e9);
            if (result != 0)
                std::printf("%s: result %d\n", page.name, result);
        }
        std::printf("%s bytes=%lld seconds=%.3f\n", page.name,
                    static_cast<long long>(page.bytes.size()), worst);
        std::fflush(stdout);
        slowest = std::max(slowest, worst);
    }
    std::printf("slowest seconds=%.3f\n", slowest);
    return 0;
}
