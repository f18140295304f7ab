// One contact-sheet build from ten 720 x 540 captures: reading the BMP files,
// tiling, scaling, stamping, JPEG encoding and writing dvdimg.jpg. Prints the
// median over the repetitions (Google Benchmark's "_median" line).
//
// The captures are written to "<drive C>/qelm/dvdtmp/" first: drive C is
// VOSTREL_DRIVE_C when set (the comparison script sets it, so it can tile the
// same files with another tool), else a temporary folder.
#include "sheet/TContactSheet.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

using sheet::TContactSheet;

namespace
{

// A frame-like picture: gradients, a few shapes and mild noise, different per index.
QImage syntheticCapture(int index)
{
    QImage img(720, 540, QImage::Format_RGB32);
    quint32 seed = 2654435761u * quint32(index + 1);
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28) - 8;
            row[x] = qRgb(
                std::clamp(x * 255 / 720 + n + index * 20, 0, 255),
                std::clamp(y * 255 / 540 + n, 0, 255),
                std::clamp(128 + int(100 * std::sin((x + y + index * 40) / 60.0)) + n, 0, 255));
        }
    }
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv(index * 36 % 360, 200, 220));
    painter.drawEllipse(QPoint(200 + index * 30, 270), 120, 90);
    painter.fillRect(450, 100 + index * 20, 180, 120, QColor(30, 30, 40));
    return img;
}

QString driveC()
{
    static QTemporaryDir fallback;
    if (!qEnvironmentVariableIsSet("VOSTREL_DRIVE_C"))
        qputenv("VOSTREL_DRIVE_C", fallback.path().toLocal8Bit());
    return qEnvironmentVariable("VOSTREL_DRIVE_C");
}

bool writeCaptures()
{
    const QString folder = driveC() + QStringLiteral("/qelm/dvdtmp");
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < 10; ++i) {
        const QString name =
            QStringLiteral("%1/111111261215%2.bmp").arg(folder).arg(i, 6, 10, QLatin1Char('0'));
        if (!syntheticCapture(i).save(name, "BMP"))
            return false;
    }
    return true;
}

void BM_ContactSheetBuild(benchmark::State &state)
{
    TContactSheet sheet;
    TContactSheet::TSettings settings;
    settings.LogoKind = TContactSheet::TLogoKind::lkText;
    settings.LogoText = QStringLiteral("         OrlithTools");
    for (auto _ : state)
        sheet.Build(settings);
}
BENCHMARK(BM_ContactSheetBuild)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!writeCaptures()) {
        std::fprintf(stderr, "cannot write the captures under %s\n", qPrintable(driveC()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
