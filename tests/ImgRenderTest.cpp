// The text, HTML / e-mail, video and metafile loaders, through TImgUtil.
#include "TestSupport.h"
#include "imgutils/HtmlNesting.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/TextRender.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace imgutils;
using testsupport::writeFile;

namespace
{

// Share of pixels of `img` close to `c`.
double shareOf(const QImage &img, QColor c, int tolerance = 24)
{
    if (img.isNull())
        return 0;
    qint64 hits = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            hits += qAbs(p.red() - c.red()) <= tolerance &&
                    qAbs(p.green() - c.green()) <= tolerance &&
                    qAbs(p.blue() - c.blue()) <= tolerance;
        }
    return double(hits) / (qint64(img.width()) * img.height());
}

class RenderTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    TImgUtil util;
};

} // namespace

// ---- text ----

TEST(ReadTextLines, LineColumnAndZeroByteRules)
{
    QTemporaryDir dir;
    QByteArray zeroChunk = "ab";
    zeroChunk += '\0';
    zeroChunk += QByteArray(1021, 'z'); // rest of the first 1024-byte chunk is ignored
    zeroChunk += "\nnext\n";
    const struct {
        QByteArray content;
        int maxLines, maxColumn;
        QByteArray want;
    } cases[] = {
        {"abc\ndef\nghi\n", 2, 10, "abc\r\ndef"},
        {"abc\r\ndef\r\nghi\r\n", 2, 10, "abc\r\ndef"},
        {"abc\ndef\nghi\n", 9, 10, "abc\r\ndef\r\nghi\r\n"},
        {"abcdefgh\nxy", 5, 3, "abcd\r\nxy"},
        {QByteArray(5000, 'a'), 3, 70, QByteArray(71, 'a')},
        {zeroChunk, 5, 10, "ab\r\nnext\r\n"},
        {QByteArray(3000, '\0'), 5, 10, ""},
        {"one\n", 0, 10, ""},
        {"", 3, 10, ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString file = dir.filePath(QString::number(n++) + ".txt");
        writeFile(file, c.content);
        EXPECT_EQ(ReadTextLines(file, c.maxLines, c.maxColumn), c.want) << n;
    }
    EXPECT_EQ(ReadTextLines(dir.filePath("missing.txt"), 0, 10), QByteArray());
    EXPECT_THROW(ReadTextLines(dir.filePath("missing.txt"), 1, 10), std::runtime_error);
}

TEST_F(RenderTest, TextIsDrawnAtTwiceTheBoxAndReduced)
{
    writeFile(path("lf.txt"), "first line\nsecond\tcolumn\nthird\n");
    writeFile(path("crlf.txt"), "first line\r\nsecond\tcolumn\r\nthird\r\n");
    ASSERT_EQ(util.LoadImage(path("lf.txt"), 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitTxt);
    EXPECT_EQ(util.SourceWidth(), 140);
    EXPECT_EQ(util.SourceHeight(), 102);
    EXPECT_EQ(util.Bitmap().size(), QSize(70, 50));
    EXPECT_LT(shareOf(util.Bitmap(), Qt::white, 8), 0.99); // some ink
    const QImage lf = util.Bitmap();
    ASSERT_EQ(util.LoadImage(path("crlf.txt"), 70, 51), 0);
    EXPECT_EQ(util.Bitmap(), lf);

    util.SetGetType(igtNormal);
    writeFile(path("tab.txt"), "a\tb");
    writeFile(path("space.txt"), "a b");
    ASSERT_EQ(util.LoadImage(path("tab.txt"), 70, 51), 0);
    const QImage tab = util.Bitmap();
    ASSERT_EQ(util.LoadImage(path("space.txt"), 70, 51), 0);
    EXPECT_EQ(tab.size(), QSize(140, 102));
    EXPECT_NE(util.Bitmap(), tab);
    // The tab reaches the first tab stop: "b" starts further right than after a blank.
    auto firstInkColumnAfter = [](const QImage &img, int from) {
        for (int x = from; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixelColor(x, y).lightness() < 128)
                    return x;
        return -1;
    };
    const int aEnd = 12;
    EXPECT_GT(firstInkColumnAfter(tab, aEnd), firstInkColumnAfter(util.Bitmap(), aEnd) + 8);

    // Text is drawn in the font's colour.
    util.SetFontColor(platform::clRed);
    ASSERT_EQ(util.LoadImage(path("lf.txt"), 70, 51), 0);
    EXPECT_GT(shareOf(util.Bitmap(), Qt::red, 60), 0.01);
    EXPECT_EQ(shareOf(util.Bitmap(), Qt::black, 60), 0);
    util.SetFontColor(platform::clWindowText);

    util.SetBKColor(platform::clBlue);
    writeFile(path("empty.txt"), "");
    ASSERT_EQ(util.LoadImage(path("empty.txt"), 70, 51), 0);
    EXPECT_EQ(shareOf(util.Bitmap(), Qt::blue, 0), 1.0);
}

TEST_F(RenderTest, TextWithoutLineFeedsOrOfZeroBytesIsBounded)
{
    writeFile(path("oneline.txt"), QByteArray(4 * 1024 * 1024, 'w'));
    writeFile(path("zeros.txt"), QByteArray(4 * 1024 * 1024, '\0'));
    for (const char *name : {"oneline.txt", "zeros.txt"}) {
        EXPECT_EQ(util.LoadImage(path(name), 70, 51), 0) << name;
        EXPECT_EQ(util.Bitmap().size(), QSize(70, 50)) << name;
    }
    QDir(dir.path()).mkdir("folder.txt");
    EXPECT_EQ(util.LoadImage(path("folder.txt"), 70, 51), 1);
    EXPECT_EQ(util.Bitmap().size(), QSize(32, 32));
}

// ---- HTML and e-mail ----

namespace
{

// A listening TCP socket on the loopback address that only notes whether
// anybody connected.
class LoopbackListener
{
public:
    LoopbackListener() : FFd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (FFd < 0 || bind(FFd, reinterpret_cast<sockaddr *>(&addr), len) != 0 ||
            listen(FFd, 4) != 0 || getsockname(FFd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return;
        FPort = ntohs(addr.sin_port);
    }
    ~LoopbackListener()
    {
        if (FFd >= 0)
            close(FFd);
    }
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    int port() const { return FPort; }
    bool connected(int waitMs) const
    {
        pollfd p{FFd, POLLIN, 0};
        return poll(&p, 1, waitMs) > 0;
    }

private:
    int FFd;
    int FPort = 0;
};

} // namespace

TEST_F(RenderTest, HtmlPageIsRenderedAt640AndStretchedToTheBox)
{
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path("red.png")));
    writeFile(path("page.html"), "<html><body style='margin:0'><img src='red.png' width='640' "
                                 "height='600'></body></html>");
    ASSERT_EQ(util.LoadImage(path("page.html"), 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitHtml);
    EXPECT_EQ(util.SourceWidth(), 640);
    EXPECT_EQ(util.SourceHeight(), 466);
    EXPECT_EQ(util.Bitmap().size(), QSize(70, 51));
    EXPECT_GT(shareOf(util.Bitmap(), Qt::red), 0.9);

    util.SetGetType(igtNormal);
    ASSERT_EQ(util.LoadImage(path("page.html"), 70, 51), 0);
    EXPECT_EQ(util.Bitmap().size(), QSize(640, 466));
}

TEST_F(RenderTest, HtmlFetchesNothingFromTheNetwork)
{
    const LoopbackListener server;
    ASSERT_NE(server.port(), 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    writeFile(path("remote.htm"),
              QStringLiteral("<link rel='stylesheet' href='%1style.css'><p>Text</p>"
                             "<img src='%1pic.png'><img src='missing.png'>"
                             "<img src='file:///dev/zero'>")
                  .arg(url)
                  .toUtf8());
    ASSERT_EQ(util.LoadImage(path("remote.htm"), 70, 51), 0);
    EXPECT_EQ(util.Bitmap().size(), QSize(70, 51));
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.connected(200));
}

TEST(HtmlNesting, TagsPastALimitAreLeftOutAsTheParserNests)
{
    const HtmlNestingLimits few{4, 2, 1, 100, 100}, many{16, 2, 1, 100, 100};
    const struct {
        HtmlNestingLimits limits;
        QString in, want;
    } cases[] = {
        // Tables: the third level is left out; its row then belongs to the
        // table around it, as the parser would place it.
        {many, "<table><tr><td><table><tr><td><table><tr><td>x</td></tr></table>y",
         "<table><tr><td><table><tr><td> <tr><td>x</td></tr></table>y"},
        // Unclosed tables past the limit.
        {many, "<table><table><table><table>a", "<table><table>  a"},
        {few, "<ul><li>a<ol><li>b</ol></ul>", "<ul><li>a <li>b </ul>"},
        // Past the element limit; a closing tag ends everything inside it.
        {HtmlNestingLimits{3, 2, 1, 100, 100}, "<div><b><i></div><div><b><i><u>x</u>",
         "<div><b><i></div><div><b><i> x "},
        // A new p or li ends the open one; empty elements and self-closed
        // tags open nothing.
        {few, "<p>a<p>b<p>c<br><img src=x><hr/><p>d<x/><y/><z/><w/>",
         "<p>a<p>b<p>c<br><img src=x><hr/><p>d<x/><y/><z/><w/>"},
        // Cells end what is open inside their row.
        {few, "<table><tr><td><b><td><b>x", "<table><tr><td><b><td><b>x"},
        // A '>' inside a quoted value does not end the tag; a closing tag
        // that closes nothing is left out; comments are copied as they are.
        {few, "<div title='a>b'><div><div><div><div>x</span>",
         "<div title='a>b'><div><div><div> x "},
        {few, "<!-- <table><table><table> -->z", "<!-- <table><table><table> -->z"},
        // A '<' inside a tag does not start another one: the tag runs to the
        // next '>', as the parser reads it, so the </table> here closes nothing.
        {many, "<table><b x </table><table><table>y", "<table><b x </table><table> y"},
        {few, "a < b and c > d", "a < b and c > d"},
        // Rows, cells, items and images past the page's limits are left
        // out, their text kept.
        {HtmlNestingLimits{16, 2, 1, 3, 1}, "<table><tr><td>a<td>b<tr><td>c</td></tr></table>",
         "<table><tr><td>a<td>b  c</td></tr></table>"},
        {HtmlNestingLimits{16, 2, 2, 3, 1}, "<ul><li>a<li>b<li>c<li>d</ul><img src=a><img src=b>",
         "<ul><li>a<li>b<li>c d</ul><img src=a> "},
        // A cell outside any row stays inside what is open (the parser builds
        // a table around it there), so its nesting counts.
        {few, "<td><div>x<td><div>x<td><div>x", "<td><div>x<td><div>x  x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LimitHtmlNesting(c.in, c.limits).toStdString(), c.want.toStdString());
}

// Twenty unclosed nested tables with a missing image in each would take the
// layout minutes; flattened past the limit the page renders at once.
TEST_F(RenderTest, DeeplyNestedTablesRenderBounded)
{
    QByteArray page = "<html><body>";
    for (int i = 0; i < 20; ++i)
        page += "<table border=1><tr><td><img src='missing.png' width=8 height=8>";
    page += "deep";
    writeFile(path("nested.html"), page);
    ASSERT_EQ(util.LoadImage(path("nested.html"), 70, 51), 0);
    EXPECT_EQ(util.Bitmap().size(), QSize(70, 51));
}

// A FIFO named like a page, a message or a page's image is refused without
// blocking; the page still renders without the image, and the document does
// not open the name itself.
TEST_F(RenderTest, FifosAreRefusedWithoutBlocking)
{
    for (const char *name : {"pipe.png", "pipe.html", "pipe.eml"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0) << name;
    writeFile(path("page.html"), "<html><body bgcolor='#00ff00'><img src='pipe.png' width=640 "
                                 "height=200><img src='pipe.png'></body></html>");
    const struct {
        const char *name;
        int result;
    } cases[] = {{"page.html", 0}, {"pipe.html", -1}, {"pipe.eml", -1}};
    for (const auto &c : cases) {
        const QString file = path(c.name);
        auto load = std::async(std::launch::async, [&] { return util.LoadImage(file, 70, 51); });
        if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Release the blocked reader before failing.
            for (const char *fifo : {"pipe.png", "pipe.html", "pipe.eml"})
                ::close(::open(QFile::encodeName(path(fifo)).constData(), O_WRONLY | O_NONBLOCK));
            load.wait();
            FAIL() << c.name << " blocked";
        }
        const int result = load.get();
        // A FIFO itself may already be refused by the loader (result 1 or -1).
        if (c.result == 0) {
            EXPECT_EQ(result, 0) << c.name;
            EXPECT_GT(shareOf(util.Bitmap(), Qt::green), 0.9);
        } else {
            EXPECT_NE(result, 0) << c.name;
        }
    }
}

TEST_F(RenderTest, MailShowsItsHtmlPartElseItsTextPart)
{
    ASSERT_EQ(util.LoadImage(testsupport::dataPath("mail-html-and-text.eml"), 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitEml);
    EXPECT_EQ(util.Bitmap().size(), QSize(70, 51));
    EXPECT_GT(shareOf(util.Bitmap(), Qt::blue), 0.8);

    ASSERT_EQ(util.LoadImage(testsupport::dataPath("mail-text-only.eml"), 70, 51), 0);
    const double white = shareOf(util.Bitmap(), Qt::white, 8);
    EXPECT_GT(white, 0.5);
    EXPECT_LT(white, 1.0);

    EXPECT_EQ(util.LoadImage(testsupport::dataPath("mail-attachment-only.eml"), 70, 51), -1);
    EXPECT_EQ(util.Bitmap().size(), QSize(32, 32));
}

// ---- video ----

namespace
{

struct OutputClose {
    void operator()(AVFormatContext *c) const
    {
        if (c->pb != nullptr)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};

// An AVI file of `frames` uncompressed 16 x 12 frames at 10 per second,
// frame i filled with grey level 20 * i; or, with no frames, one second of
// silent audio and no video stream at all.
bool writeAvi(const QString &path, int frames)
{
    AVFormatContext *raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&raw, nullptr, "avi", name.constData()) < 0)
        return false;
    std::unique_ptr<AVFormatContext, OutputClose> out(raw);
    AVStream *st = avformat_new_stream(out.get(), nullptr);
    const int w = 16, h = 12;
    if (frames > 0) {
        st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        st->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
        st->codecpar->format = AV_PIX_FMT_BGR24;
        st->codecpar->width = w;
        st->codecpar->height = h;
        st->codecpar->bits_per_coded_sample = 24;
        st->time_base = AVRational{1, 10};
    } else {
        st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        st->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
        st->codecpar->sample_rate = 8000;
        av_channel_layout_default(&st->codecpar->ch_layout, 1);
        st->codecpar->bits_per_coded_sample = 16;
        st->codecpar->block_align = 2;
        st->time_base = AVRational{1, 8000};
    }
    if (avio_open(&out->pb, name.constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(out.get(), nullptr) < 0)
        return false;
    const int packets = frames > 0 ? frames : 1;
    for (int i = 0; i < packets; ++i) {
        const QByteArray data =
            frames > 0 ? QByteArray(w * h * 3, char(20 * i)) : QByteArray(16000, '\0');
        AVPacket *pkt = av_packet_alloc();
        av_new_packet(pkt, int(data.size()));
        memcpy(pkt->data, data.constData(), size_t(data.size()));
        pkt->stream_index = st->index;
        pkt->pts = pkt->dts = frames > 0 ? i : 0;
        pkt->duration = frames > 0 ? 1 : 8000;
        pkt->flags |= AV_PKT_FLAG_KEY;
        av_packet_rescale_ts(pkt, frames > 0 ? AVRational{1, 10} : AVRational{1, 8000},
                             st->time_base);
        const int rc = av_interleaved_write_frame(out.get(), pkt);
        av_packet_free(&pkt);
        if (rc < 0)
            return false;
    }
    return av_write_trailer(out.get()) == 0;
}

} // namespace

TEST_F(RenderTest, AviFrameAtAPercentOfTheStream)
{
    ASSERT_TRUE(writeAvi(path("clip.avi"), 10));
    util.SetGetType(igtNormal);
    const struct {
        int pos, frame;
    } cases[] = {{0, 0}, {50, 5}, {100, 9}, {20, 2}, {99, 9}};
    for (const auto &c : cases) {
        util.SetAviFramePos(c.pos);
        ASSERT_EQ(util.LoadImage(path("clip.avi"), 70, 51), 0) << c.pos;
        EXPECT_EQ(util.ImageType(), iitAvi);
        ASSERT_EQ(util.Bitmap().size(), QSize(16, 12)) << c.pos;
        EXPECT_EQ(util.Bitmap().format(), QImage::Format_BGR888);
        EXPECT_EQ(util.Bitmap().pixelColor(8, 6).red(), 20 * c.frame) << c.pos;
        EXPECT_EQ(util.Bitmap().pixelColor(0, 11).blue(), 20 * c.frame) << c.pos;
    }
    util.SetGetType(igtStretch);
    util.SetAviFramePos(50);
    ASSERT_EQ(util.LoadImage(path("clip.avi"), 70, 51), 0);
    EXPECT_EQ(util.SourceWidth(), 16);
    EXPECT_EQ(util.Bitmap().size(), QSize(67, 51));
}

TEST_F(RenderTest, AviWithoutVideoOrBrokenGivesTheIcon)
{
    ASSERT_TRUE(writeAvi(path("sound.avi"), 0));
    EXPECT_EQ(util.LoadImage(path("sound.avi"), 70, 51), -1);
    EXPECT_EQ(util.Bitmap().size(), QSize(32, 32));
    ASSERT_TRUE(writeAvi(path("clip.avi"), 10));
    QByteArray clip = testsupport::readFile(path("clip.avi"));
    writeFile(path("cut.avi"), clip.left(300));
    EXPECT_EQ(util.LoadImage(path("cut.avi"), 70, 51), -1);
    writeFile(path("text.avi"), "RIFF but not really");
    EXPECT_EQ(util.LoadImage(path("text.avi"), 70, 51), -1);
}

// ---- metafiles ----

namespace
{

void put16(QByteArray &b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}
void put32(QByteArray &b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}

// A placeable WMF of 200 x 100 logical units at 96 units an inch: a red
// brush and a rectangle over the whole picture.
QByteArray makeWmf()
{
    QByteArray rec;
    // CreateBrushIndirect: style solid, colour red (0x000000FF), hatch 0.
    put32(rec, 7);
    put16(rec, 0x02FC);
    put16(rec, 0);
    put32(rec, 0x000000FF);
    put16(rec, 0);
    // SelectObject 0.
    put32(rec, 4);
    put16(rec, 0x012D);
    put16(rec, 0);
    // Rectangle: bottom, right, top, left.
    put32(rec, 7);
    put16(rec, 0x041B);
    put16(rec, 100);
    put16(rec, 200);
    put16(rec, 0);
    put16(rec, 0);
    // EOF.
    put32(rec, 3);
    put16(rec, 0);

    QByteArray head;
    put32(head, 0x9AC6CDD7);
    put16(head, 0);
    for (quint16 v : {0, 0, 200, 100})
        put16(head, v);
    put16(head, 96); // units an inch
    put32(head, 0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= qFromLittleEndian<quint16>(head.constData() + i);
    put16(head, sum);
    const quint32 words = quint32(9 + rec.size() / 2);
    put16(head, 1);      // type: memory
    put16(head, 9);      // header words
    put16(head, 0x0300); // version
    put32(head, words);
    put16(head, 1); // objects
    put32(head, 7); // largest record
    put16(head, 0);
    return head + rec;
}

// An EMF whose frame is 200 x 100 pixels on a 96 dpi reference device, with
// a red brush and a rectangle over the whole picture.
QByteArray makeEmf()
{
    QByteArray rec;
    // EMR_CREATEBRUSHINDIRECT (39): index 1, style solid, red, hatch 0.
    put32(rec, 39);
    put32(rec, 24);
    put32(rec, 1);
    put32(rec, 0);
    put32(rec, 0x000000FF);
    put32(rec, 0);
    // EMR_SELECTOBJECT (37) 1.
    put32(rec, 37);
    put32(rec, 12);
    put32(rec, 1);
    // EMR_RECTANGLE (43).
    put32(rec, 43);
    put32(rec, 24);
    for (quint32 v : {0u, 0u, 199u, 99u})
        put32(rec, v);
    // EMR_EOF (14).
    put32(rec, 14);
    put32(rec, 20);
    put32(rec, 0);
    put32(rec, 16);
    put32(rec, 20);

    QByteArray head;
    put32(head, 1);                       // EMR_HEADER
    put32(head, 88);                      // size
    for (quint32 v : {0u, 0u, 199u, 99u}) // bounds, pixels
        put32(head, v);
    for (quint32 v : {0u, 0u, 5291u, 2645u}) // frame, 0.01 mm
        put32(head, v);
    put32(head, 0x464D4520);
    put32(head, 0x10000);
    put32(head, quint32(88 + rec.size())); // bytes
    put32(head, 5);                        // records
    put16(head, 2);                        // handles
    put16(head, 0);
    put32(head, 0); // description
    put32(head, 0);
    put32(head, 0); // palette entries
    put32(head, 1024);
    put32(head, 768);
    put32(head, 271); // millimetres of 1024 x 768 at 96 dpi
    put32(head, 203);
    return head + rec;
}

} // namespace

TEST_F(RenderTest, MetafilesAreDrawnOnTheBackgroundAndFitted)
{
    writeFile(path("a.wmf"), makeWmf());
    writeFile(path("a.emf"), makeEmf());
    for (const char *name : {"a.wmf", "a.emf"}) {
        ASSERT_EQ(util.LoadImage(path(name), 70, 51), 0) << name;
        EXPECT_NEAR(util.SourceWidth(), 200, 2) << name;
        EXPECT_NEAR(util.SourceHeight(), 100, 2) << name;
        EXPECT_EQ(util.Bitmap().width(), 70) << name;
        EXPECT_NEAR(util.Bitmap().height(), 35, 1) << name;
        EXPECT_GT(shareOf(util.Bitmap(), Qt::red), 0.7) << name;
    }
    writeFile(path("bad.wmf"), makeWmf().left(40));
    writeFile(path("bad.emf"), makeEmf().left(60));
    // A header whose largest record claims 4 GB: refused, nothing that size allocated.
    QByteArray hugeRecord = makeWmf();
    qToLittleEndian(quint32(0x7FFFFFF0), hugeRecord.data() + 22 + 12);
    writeFile(path("huge.wmf"), hugeRecord);
    // EMF headers whose description or pixel format lies past the header
    // record or the file, or that state a larger file: refused before the
    // converter reads past its buffer.
    const auto emfWith = [&](const char *name,
                             std::initializer_list<std::pair<int, quint32>> fields) {
        QByteArray emf = makeEmf();
        for (const auto &[at, value] : fields)
            emf.replace(at, 4, QByteArray(reinterpret_cast<const char *>(&value), 4));
        writeFile(path(name), emf);
    };
    const quint32 emfSize = quint32(makeEmf().size());
    emfWith("desc_end.emf", {{60, 8}, {64, emfSize}});
    // No characters counted, but an offset at the end of the file: the
    // converter would scan on for a terminator.
    emfWith("desc_empty_end.emf", {{60, 0}, {64, emfSize}});
    emfWith("desc_long.emf", {{60, 0x7FFFFFFF}, {64, 88}});
    emfWith("pixfmt.emf", {{4, 100}, {88, 64}, {92, 96}});
    emfWith("nbytes.emf", {{48, emfSize + 4}});
    emfWith("header_size.emf", {{4, emfSize + 8}});
    for (const char *name : {"bad.wmf", "bad.emf", "huge.wmf", "desc_end.emf", "desc_long.emf",
                             "desc_empty_end.emf", "pixfmt.emf", "nbytes.emf", "header_size.emf"}) {
        EXPECT_EQ(util.LoadImage(path(name), 70, 51), -1) << name;
        EXPECT_EQ(util.Bitmap().size(), QSize(32, 32)) << name;
    }
}
