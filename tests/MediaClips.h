#pragma once
// Generated clips shared by the media tests: written on first use into one
// temporary folder per test program, and a recorder of graph events.
#include "platform/core/UniqueFd.h"
#include "platform/player/Player.h"
#include "support/SampleVideo.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace mediaclips
{

inline const QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString Clip(const QString &name, const support::SampleVideoFormat &format)
{
    const QString path = Folder().filePath(name);
    if (!QFile::exists(path))
        support::SampleVideo::Write(path, format);
    return path;
}

// 720 x 480 MPEG-4 in AVI, 2 seconds at 25 frames a second.
inline QString Plain()
{
    return Clip(QStringLiteral("plain.avi"), {});
}

// 720 x 480 MPEG-2 program stream with 16:9 pixels (shown 853 x 480), 2 seconds.
inline QString Anamorphic()
{
    support::SampleVideoFormat f;
    f.sarNum = 32;
    f.sarDen = 27;
    f.container = QStringLiteral("vob");
    f.videoCodec = QStringLiteral("mpeg2video");
    f.audioCodec = QStringLiteral("mp2");
    return Clip(QStringLiteral("VTS_01_1.VOB"), f);
}

// A small clip with a 440 Hz tone at half of full scale, 1 second.
inline QString WithAudio()
{
    support::SampleVideoFormat f;
    f.width = 160;
    f.height = 120;
    f.frames = 25;
    f.audioCodec = QStringLiteral("pcm_s16le");
    return Clip(QStringLiteral("tone.avi"), f);
}

// Every event the graph signals, in order.
struct EventRecorder {
    std::vector<int> codes;
    std::vector<qint64> params;
    QObject context; // ends the connection when the recorder goes

    explicit EventRecorder(platform::Player &graph)
    {
        QObject::connect(&graph, &platform::Player::OnDSEvent, &context,
                         [this](int code, qint64 p1, qint64) {
                             codes.push_back(code);
                             params.push_back(p1);
                         });
    }
    bool Has(int code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
    bool WaitFor(int code, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return Has(code); }, ms);
    }
};

// A stream server on a local port that takes every connection (the system
// completes it from the backlog) and never answers.
struct SilentServer {
    platform::TUniqueFd socket{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    int port = 0;

    SilentServer()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto *generic = reinterpret_cast<sockaddr *>(&address);
        if (socket.Valid() && ::bind(socket.Get(), generic, length) == 0 &&
            ::listen(socket.Get(), 8) == 0 && ::getsockname(socket.Get(), generic, &length) == 0)
            port = ntohs(address.sin_port);
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/clip.avi").arg(port); }
};

// True when every channel of `a` is within `tolerance` of `b`.
inline bool Near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace mediaclips
