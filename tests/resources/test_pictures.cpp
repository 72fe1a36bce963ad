// SPDX-License-Identifier: GPL-3.0-or-later
// The committed pictures: the generator still draws exactly them, the icons are
// 16-colour icons with a 32 and a 16 pixel image, and Qt reads back what was drawn.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString Resources = QStringLiteral(TRIBOLO_RESOURCES);
const QString Generator = QStringLiteral(TRIBOLO_GENERATOR);

const QStringList Icons{"tribolo.ico", "move_x.ico", "move_o.ico", "move_not.ico"};
const std::array<int, 6> PngSizes{16, 32, 48, 64, 128, 256};
const QString Svg = "icons/hicolor/scalable/apps/tribolo.svg";

QString pngPath(int size) { return QString("icons/hicolor/%1x%1/apps/tribolo.png").arg(size); }

QStringList allFiles() {
    QStringList files = Icons;
    for (const int size : PngSizes) {
        files << pngPath(size);
    }
    files << Svg;
    return files;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Images of an icon in the order of the file, as Qt reads them.
std::vector<QImage> iconImages(const QString& name) {
    QImageReader reader(Resources + "/" + name);
    std::vector<QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        images.push_back(reader.read().convertToFormat(QImage::Format_ARGB32));
    }
    return images;
}

QImage iconImage(const QString& name, int size) {
    for (const QImage& image : iconImages(name)) {
        if (image.width() == size) {
            return image;
        }
    }
    return {};
}

QImage pngImage(int size) {
    return QImage(Resources + "/" + pngPath(size)).convertToFormat(QImage::Format_ARGB32);
}

constexpr QRgb Black = 0xff000000;
constexpr QRgb Yellow = 0xffffff00;
constexpr QRgb Clear = 0x00000000;

QRgb normalised(QRgb pixel) { return qAlpha(pixel) == 0 ? Clear : pixel; }

// The colour an antialiased pixel comes nearest to; other tests see to it that the
// crisp images hold nothing but these.
QRgb nearest(QRgb pixel) {
    if (qAlpha(pixel) < 128) {
        return Clear;
    }
    return qRed(pixel) < 128 ? Black : Yellow;
}

bool isInk(const QImage& image, int x, int y) { return image.pixel(x, y) == Black; }

// Lengths of the runs of black pixels along one row or one column.
enum class Along { Row, Column };
std::vector<int> inkRuns(const QImage& image, Along along, int index) {
    std::vector<int> runs;
    int run = 0;
    for (int i = 0; i < image.width(); ++i) {
        const bool ink = along == Along::Row ? isInk(image, i, index) : isInk(image, index, i);
        if (ink) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) {
        runs.push_back(run);
    }
    return runs;
}

TEST(Generator, WritesExactlyTheCommittedFiles) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generator;
    generator.start(Generator, {out.path()});
    // No time limit of its own: the test's time-out in CTest is the guard.
    ASSERT_TRUE(generator.waitForFinished(-1)) << Generator.toStdString();
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    std::set<QString> written;
    QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        written.insert(QDir(out.path()).relativeFilePath(it.next()));
    }
    const QStringList expected = allFiles();
    EXPECT_EQ(written, std::set<QString>(expected.begin(), expected.end()));

    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray committed = readAll(Resources + "/" + name);
        ASSERT_FALSE(committed.isEmpty()) << "missing in resources/";
        EXPECT_TRUE(readAll(out.filePath(name)) == committed)
            << "differs from the generator's output: regenerate the pictures";
    }
}

std::uint32_t le(const QByteArray& bytes, int at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    }
    return value;
}

// The file layout itself, which Qt's reader would accept in other forms as well.
TEST(Icons, AreSixteenColourIconsWithA32And16PixelImage) {
    const std::array<std::uint8_t, 48> palette{
        0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x80, 0x00,
        0x00, 0x00, 0x80, 0x80, 0x00, 0x80, 0x00, 0x80, 0x80, 0xc0, 0xc0, 0xc0,
        0x80, 0x80, 0x80, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0xff, 0x00,
        0x00, 0x00, 0xff, 0xff, 0x00, 0xff, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff,
    };
    for (const QString& name : Icons) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray file = readAll(Resources + "/" + name);
        ASSERT_GE(file.size(), 6 + 2 * 16);
        EXPECT_EQ(le(file, 0, 2), 0u);
        EXPECT_EQ(le(file, 2, 2), 1u);
        ASSERT_EQ(le(file, 4, 2), 2u);
        std::uint32_t end = 6 + 2 * 16;
        for (int entry = 0; entry < 2; ++entry) {
            const int at = 6 + 16 * entry;
            const std::uint32_t n = entry == 0 ? 32 : 16;
            SCOPED_TRACE(n);
            EXPECT_EQ(le(file, at, 1), n);
            EXPECT_EQ(le(file, at + 1, 1), n);
            EXPECT_EQ(le(file, at + 2, 1), 16u);
            EXPECT_EQ(le(file, at + 6, 2), 4u);
            const std::uint32_t size = le(file, at + 8, 4);
            const std::uint32_t offset = le(file, at + 12, 4);
            // Header, palette, 4-bit rows and 1-bit mask rows, each padded to 32 bits.
            const std::uint32_t rowBytes = (n * 4 + 31) / 32 * 4 + (n + 31) / 32 * 4;
            EXPECT_EQ(size, 40 + 64 + rowBytes * n);
            EXPECT_EQ(offset, end);
            ASSERT_LE(offset + size, static_cast<std::uint32_t>(file.size()));
            end = offset + size;
            EXPECT_EQ(le(file, offset, 4), 40u);
            EXPECT_EQ(le(file, offset + 4, 4), n);
            EXPECT_EQ(le(file, offset + 8, 4), 2 * n);
            EXPECT_EQ(le(file, offset + 14, 2), 4u);
            EXPECT_EQ(le(file, offset + 16, 4), 0u);
            for (int colour = 0; colour < 16; ++colour) {
                const int rgbq = static_cast<int>(offset) + 40 + 4 * colour;
                EXPECT_EQ(le(file, rgbq + 2, 1), palette[3 * colour]) << "colour " << colour;
                EXPECT_EQ(le(file, rgbq + 1, 1), palette[3 * colour + 1]) << "colour " << colour;
                EXPECT_EQ(le(file, rgbq, 1), palette[3 * colour + 2]) << "colour " << colour;
            }
        }
        EXPECT_EQ(end, static_cast<std::uint32_t>(file.size()));
    }
}

TEST(Icons, QtReadsBothImages) {
    for (const QString& name : Icons) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon(Resources + "/" + name);
        std::set<std::pair<int, int>> sizes;
        for (const QSize& size : icon.availableSizes()) {
            sizes.insert({size.width(), size.height()});
        }
        EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{16, 16}, {32, 32}}));
        std::vector<QSize> read;
        for (const QImage& image : iconImages(name)) {
            read.push_back(image.size());
        }
        EXPECT_EQ(read, (std::vector<QSize>{QSize(32, 32), QSize(16, 16)}));
    }
}

// A point of a picture in its own units (32 across) and the colour it must have
// at every size; each lies well inside a shape or well away from one.
struct Probe {
    double x;
    double y;
    QRgb colour;
};

void expectProbes(const QImage& image, const std::vector<Probe>& probes) {
    const double scale = image.width() / 32.0;
    for (const Probe& probe : probes) {
        const int x = static_cast<int>(std::floor(probe.x * scale));
        const int y = static_cast<int>(std::floor(probe.y * scale));
        EXPECT_EQ(nearest(image.pixel(x, y)), probe.colour)
            << "at " << probe.x << "," << probe.y << " (pixel " << x << "," << y << ")";
    }
}

const std::vector<Probe> ProgramProbes{
    // The grid's bars, their crossings, and their ends short of the edges.
    {11, 3, Black},
    {11, 29, Black},
    {21, 3, Black},
    {21, 16, Black},
    {3, 11, Black},
    {29, 11, Black},
    {3, 21, Black},
    {29, 21, Black},
    {11, 11, Black},
    {21, 21, Black},
    {11, 1, Yellow},
    {11, 31, Yellow},
    {1, 11, Yellow},
    {31, 21, Yellow},
    // The X in the top-left cell: its middle and the ends of its strokes, not between.
    {5, 5, Black},
    {2.25, 2.25, Black},
    {7.75, 2.25, Black},
    {2.25, 7.75, Black},
    {7.75, 7.75, Black},
    {5, 2.25, Yellow},
    {2.25, 5, Yellow},
    {7.75, 5, Yellow},
    // The O in the cell below it, hollow.
    {5, 13.3, Black},
    {5, 18.7, Black},
    {2.3, 16, Black},
    {7.7, 16, Black},
    {5, 16, Yellow},
    // Corners and the other seven cells are plain ground.
    {1, 1, Yellow},
    {31, 1, Yellow},
    {1, 31, Yellow},
    {31, 31, Yellow},
    {16, 5, Yellow},
    {26, 5, Yellow},
    {16, 16, Yellow},
    {26, 16, Yellow},
    {5, 26, Yellow},
    {16, 26, Yellow},
    {26, 26, Yellow},
};

struct PointerCase {
    QString name;
    std::vector<Probe> probes;
};

const std::vector<PointerCase> PointerProbes{
    {"move_x.ico",
     {{0.25, 0.25, Black},
      {31.75, 0.25, Black},
      {0.25, 31.75, Black},
      {31.75, 31.75, Black},
      {9, 9, Black},
      {23, 9, Black},
      {9, 23, Black},
      {23, 23, Black},
      {16, 16, Black},
      {16, 2, Clear},
      {2, 16, Clear},
      {30, 16, Clear},
      {16, 30, Clear}}},
    {"move_o.ico",
     {{16, 0.5, Black},
      {0.5, 16, Black},
      {31.5, 16, Black},
      {16, 31.5, Black},
      {16, 16, Clear},
      {16, 3, Clear},
      {0.5, 0.5, Clear},
      {31.5, 31.5, Clear}}},
    {"move_not.ico",
     {{16, 1, Black},
      {1, 16, Black},
      {31, 16, Black},
      {16, 31, Black},
      {16, 16, Black},
      // The bar runs from the lower left to the upper right, not the other way.
      {9, 23, Black},
      {23, 9, Black},
      {9, 9, Clear},
      {23, 23, Clear},
      {0.5, 0.5, Clear},
      {31.5, 0.5, Clear},
      {0.5, 31.5, Clear},
      {31.5, 31.5, Clear}}},
};

TEST(ProgramPicture, IconImagesAreCrispYellowAndBlackAsDrawn) {
    for (const int size : {32, 16}) {
        SCOPED_TRACE(size);
        const QImage image = iconImage("tribolo.ico", size);
        ASSERT_EQ(image.size(), QSize(size, size));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                ASSERT_TRUE(image.pixel(x, y) == Black || image.pixel(x, y) == Yellow)
                    << "pixel " << x << "," << y;
            }
        }
        expectProbes(image, ProgramProbes);
    }
}

TEST(ProgramPicture, PngImagesShowTheSamePictureAtEverySize) {
    for (const int size : PngSizes) {
        SCOPED_TRACE(size);
        const QImage image = pngImage(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        expectProbes(image, ProgramProbes);
    }
    for (const int size : {32, 16}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(pngImage(size) == iconImage("tribolo.ico", size));
    }
}

TEST(ProgramPicture, SvgIsAnSvgOfThePictureSquare) {
    QXmlStreamReader xml(readAll(Resources + "/" + Svg));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    EXPECT_EQ(xml.attributes().value("viewBox"), QStringLiteral("0 0 32 32"));
    int shapes = 0;
    while (xml.readNextStartElement()) {
        ++shapes;
        xml.skipCurrentElement();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(shapes, 1);
}

TEST(Pointers, AreBlackOnATransparentGroundAsDrawn) {
    for (const PointerCase& pointer : PointerProbes) {
        for (const int size : {32, 16}) {
            SCOPED_TRACE(pointer.name.toStdString() + " " + std::to_string(size));
            const QImage image = iconImage(pointer.name, size);
            ASSERT_EQ(image.size(), QSize(size, size));
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb pixel = normalised(image.pixel(x, y));
                    ASSERT_TRUE(pixel == Black || pixel == Clear) << "pixel " << x << "," << y;
                }
            }
            expectProbes(image, pointer.probes);
        }
    }
}

// Line widths in pixels, read off whole rows and columns.
TEST(Pictures, StrokesHaveTheirWidths) {
    struct Case {
        QString name;
        int size;
        Along along;
        int index;
        std::vector<int> runs;
    };
    const std::vector<Case> cases{
        // Grid bars 2 pixels wide, 28 long; X and O of single pixels beside them.
        {"tribolo.ico", 32, Along::Row, 11, {28}},
        {"tribolo.ico", 32, Along::Column, 21, {28}},
        {"tribolo.ico", 32, Along::Row, 4, {2, 2, 2}},
        {"tribolo.ico", 32, Along::Row, 16, {1, 1, 2, 2}},
        {"tribolo.ico", 32, Along::Column, 5, {2, 2, 1, 1, 2}},
        {"tribolo.ico", 16, Along::Row, 10, {14}},
        {"tribolo.ico", 16, Along::Row, 8, {1, 1, 1, 1}},
        {"tribolo.ico", 16, Along::Row, 2, {1, 1, 1}},
        // The X's strokes, 3 pixels wide along a row in the large image.
        {"move_x.ico", 32, Along::Row, 5, {3, 3}},
        {"move_x.ico", 32, Along::Column, 26, {3, 3}},
        {"move_x.ico", 16, Along::Row, 3, {1, 1}},
        // The O's line, 2 pixels wide, touching the edges.
        {"move_o.ico", 32, Along::Row, 16, {2, 2}},
        {"move_o.ico", 32, Along::Column, 15, {2, 2}},
        {"move_o.ico", 16, Along::Row, 8, {1, 1}},
        // The prohibition sign's ring, 4 pixels wide, with the bar between.
        {"move_not.ico", 32, Along::Row, 16, {4, 5, 4}},
        {"move_not.ico", 32, Along::Column, 15, {4, 5, 4}},
        {"move_not.ico", 16, Along::Row, 8, {2, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + std::to_string(c.size) +
                     (c.along == Along::Row ? " row " : " column ") + std::to_string(c.index));
        EXPECT_EQ(inkRuns(iconImage(c.name, c.size), c.along, c.index), c.runs);
    }
}

// The pointers are symmetric where their shapes are; the bar of the prohibition
// sign breaks the mirror image, so a flipped image cannot pass.
TEST(Pointers, HaveTheSymmetriesOfTheirShapes) {
    for (const int size : {32, 16}) {
        SCOPED_TRACE(size);
        const QImage x = iconImage("move_x.ico", size);
        EXPECT_TRUE(x == x.mirrored(true, false));
        EXPECT_TRUE(x == x.mirrored(false, true));
        const QImage o = iconImage("move_o.ico", size);
        EXPECT_TRUE(o == o.mirrored(true, false));
        EXPECT_TRUE(o == o.mirrored(false, true));
        const QImage sign = iconImage("move_not.ico", size);
        EXPECT_TRUE(sign == sign.mirrored(true, true));
        EXPECT_FALSE(sign == sign.mirrored(true, false));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
