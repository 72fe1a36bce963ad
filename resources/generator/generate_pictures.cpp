// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program picture and the three pointer images.
//
// Each picture is described once, as shapes on a square of 32 units, and every
// file is rendered from that one description: the 16 and 32 pixel images by
// testing the centre of each pixel, so that they stay crisp in 16 colours; the
// larger PNG images by averaging 16 x 16 samples per pixel; the SVG by writing
// the shapes out as they are.
//
// Usage: generate_pictures OUTPUT_DIRECTORY

#include <QImage>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Side of every picture, in the units its shapes are given in.
constexpr double Units = 32.0;

// The standard 16-colour palette; the icons store indices into it.
constexpr std::array<QRgb, 16> Palette{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff,
};
constexpr std::uint8_t Black = 0;
constexpr std::uint8_t Yellow = 11;

struct Point {
    double x;
    double y;
};

struct Polygon {
    std::vector<Point> corners;
};

// A circle drawn with a line of the given width, centred on the radius.
struct Ring {
    Point centre;
    double radius;
    double width;
};

using Shape = std::variant<Polygon, Ring>;

// Shapes in one ink on a plain ground; without a ground the picture is transparent.
struct Picture {
    std::optional<std::uint8_t> ground;
    std::uint8_t ink;
    std::vector<Shape> shapes;
};

bool contains(const Polygon& polygon, Point p) {
    bool inside = false;
    const auto& c = polygon.corners;
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        if ((c[i].y > p.y) != (c[j].y > p.y) &&
            p.x < c[j].x + (c[i].x - c[j].x) * (p.y - c[j].y) / (c[i].y - c[j].y)) {
            inside = !inside;
        }
    }
    return inside;
}

bool contains(const Ring& ring, Point p) {
    const double dx = p.x - ring.centre.x;
    const double dy = p.y - ring.centre.y;
    const double d2 = dx * dx + dy * dy;
    const double outer = ring.radius + ring.width / 2;
    const double inner = ring.radius - ring.width / 2;
    return d2 <= outer * outer && d2 >= inner * inner;
}

Polygon rectangle(double left, double top, double right, double bottom) {
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
}

// The two strokes of an X from corner to corner of the square box; run is the
// stroke's width measured along a row, which keeps the rows of pixels even.
std::array<Polygon, 2> cross(double left, double top, double side, double run) {
    const double h = run / 2;
    const double right = left + side;
    const double bottom = top + side;
    return {{
        {{{left, top},
          {left + h, top},
          {right, bottom - h},
          {right, bottom},
          {right - h, bottom},
          {left, top + h}}},
        {{{right, top},
          {right, top + h},
          {left + h, bottom},
          {left, bottom},
          {left, bottom - h},
          {right - h, top}}},
    }};
}

// A straight bar of the given width from one end to the other, with square ends.
Polygon bar(Point from, Point to, double width) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const double nx = -(to.y - from.y) / length * width / 2;
    const double ny = (to.x - from.x) / length * width / 2;
    return {{{from.x + nx, from.y + ny},
             {to.x + nx, to.y + ny},
             {to.x - nx, to.y - ny},
             {from.x - nx, from.y - ny}}};
}

// Yellow ground, a black board grid, a small X in the top-left cell and a small O
// in the cell below it. No edge passes through the centre of a pixel at 16 or 32
// pixels, so each of those pixels is plainly in or out: the bars lie on even units,
// the X's box on quarter units; its strokes and the O's line come out one pixel
// wide at both sizes.
Picture programPicture() {
    Picture picture{Yellow, Black, {}};
    for (const double at : {10.0, 20.0}) {
        picture.shapes.emplace_back(rectangle(at, 2, at + 2, 30));
        picture.shapes.emplace_back(rectangle(2, at, 30, at + 2));
    }
    for (Polygon& stroke : cross(1.75, 1.75, 6.5, 1.5)) {
        picture.shapes.emplace_back(std::move(stroke));
    }
    picture.shapes.emplace_back(Ring{{5, 16}, 2.7, 1});
    return picture;
}

// X pointer: two strokes, 3 pixels wide in the large image, from corner to corner.
Picture moveXPicture() {
    Picture picture{std::nullopt, Black, {}};
    for (Polygon& stroke : cross(0, 0, Units, 3)) {
        picture.shapes.emplace_back(std::move(stroke));
    }
    return picture;
}

// O pointer: a ring filling the picture, 2 pixels wide in the large image.
Picture moveOPicture() { return {std::nullopt, Black, {Ring{{16, 16}, 15, 2}}}; }

// Prohibition sign: a thick ring crossed by a bar from its lower left to its upper
// right. The bar's ends lie within the ring, so its square corners never show.
Picture moveNotPicture() {
    const double end = 14 / std::sqrt(2.0);
    return {std::nullopt,
            Black,
            {Ring{{16, 16}, 14, 4}, bar({16 - end, 16 + end}, {16 + end, 16 - end}, 4)}};
}

// Palette index of every pixel, and which pixels are transparent.
struct IconImage {
    int size;
    std::vector<std::uint8_t> colours;
    std::vector<bool> transparent;
};

// A rectangle in units; as the bounds of a shape, every point of the shape lies in it.
struct Box {
    double left;
    double top;
    double right;
    double bottom;
};

// Rounding in the edge tests never moves a point by this much.
constexpr double Slack = 1e-9;

Box bounds(const Polygon& polygon) {
    Box box{polygon.corners[0].x, polygon.corners[0].y, polygon.corners[0].x, polygon.corners[0].y};
    for (const Point& corner : polygon.corners) {
        box = {std::min(box.left, corner.x), std::min(box.top, corner.y),
               std::max(box.right, corner.x), std::max(box.bottom, corner.y)};
    }
    return {box.left - Slack, box.top - Slack, box.right + Slack, box.bottom + Slack};
}

Box bounds(const Ring& ring) {
    const double reach = ring.radius + ring.width / 2 + Slack;
    return {ring.centre.x - reach, ring.centre.y - reach, ring.centre.x + reach,
            ring.centre.y + reach};
}

bool overlaps(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Whether every point strictly inside the box is inked by the shape: only a rectangle
// with its sides along the axes is tested, for which the crossing test holds exactly.
bool fills(const Shape& shape, const Box& box) {
    const auto* polygon = std::get_if<Polygon>(&shape);
    if (polygon == nullptr || polygon->corners.size() != 4) {
        return false;
    }
    const auto& c = polygon->corners;
    for (std::size_t i = 0; i < 4; ++i) {
        const Point& next = c[(i + 1) % 4];
        if (c[i].x != next.x && c[i].y != next.y) {
            return false;
        }
    }
    const Box rectangle = bounds(*polygon);
    return rectangle.left + 2 * Slack < box.left && box.right < rectangle.right - 2 * Slack &&
           rectangle.top + 2 * Slack < box.top && box.bottom < rectangle.bottom - 2 * Slack;
}

// Share of the pixel that the ink covers, from samples x samples evenly spread points;
// a single sample tests the pixel's centre. Only the shapes that reach the pixel's
// samples are tested, and a pixel inside a filled rectangle is not sampled at all: the
// result is that of testing every shape at every sample, in a fraction of the time.
double coverage(const Picture& picture, int size, int column, int row, int samples) {
    const double scale = Units / size;
    const auto at = [scale, samples](int pixel, int sample) {
        return (pixel + (sample + 0.5) / samples) * scale;
    };
    const Box reach{at(column, 0), at(row, 0), at(column, samples - 1), at(row, samples - 1)};
    std::vector<const Shape*> near;
    for (const Shape& shape : picture.shapes) {
        if (fills(shape, reach)) {
            return 1.0;
        }
        if (overlaps(std::visit([](const auto& s) { return bounds(s); }, shape), reach)) {
            near.push_back(&shape);
        }
    }
    if (near.empty()) {
        return 0.0;
    }
    int hits = 0;
    for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
            const Point p{at(column, sx), at(row, sy)};
            for (const Shape* shape : near) {
                if (std::visit([p](const auto& s) { return contains(s, p); }, *shape)) {
                    ++hits;
                    break;
                }
            }
        }
    }
    return static_cast<double>(hits) / (samples * samples);
}

IconImage iconImage(const Picture& picture, int size) {
    IconImage image{size, {}, {}};
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const bool ink = coverage(picture, size, column, row, 1) > 0;
            image.colours.push_back(ink ? picture.ink : picture.ground.value_or(Black));
            image.transparent.push_back(!ink && !picture.ground);
        }
    }
    return image;
}

void put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void put32(std::string& out, unsigned value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// One image of an icon: the bitmap header with double height (colours and mask),
// the palette, the 4-bit colour rows and the 1-bit mask rows, both bottom-up and
// each row padded to 32 bits.
std::string iconImageData(const IconImage& image) {
    const int n = image.size;
    const int colourRow = (n * 4 + 31) / 32 * 4;
    const int maskRow = (n + 31) / 32 * 4;
    std::string out;
    put32(out, 40);
    put32(out, n);
    put32(out, 2 * n);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, (colourRow + maskRow) * n);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (const QRgb rgb : Palette) {
        out.push_back(static_cast<char>(qBlue(rgb)));
        out.push_back(static_cast<char>(qGreen(rgb)));
        out.push_back(static_cast<char>(qRed(rgb)));
        out.push_back(0);
    }
    for (int row = n - 1; row >= 0; --row) {
        std::string bytes(colourRow, '\0');
        for (int column = 0; column < n; ++column) {
            const unsigned index = image.colours[row * n + column];
            bytes[column / 2] =
                static_cast<char>(bytes[column / 2] | (column % 2 == 0 ? index << 4 : index));
        }
        out += bytes;
    }
    for (int row = n - 1; row >= 0; --row) {
        std::string bytes(maskRow, '\0');
        for (int column = 0; column < n; ++column) {
            if (image.transparent[row * n + column]) {
                bytes[column / 8] = static_cast<char>(bytes[column / 8] | (0x80 >> (column % 8)));
            }
        }
        out += bytes;
    }
    return out;
}

std::string iconFile(const Picture& picture) {
    const std::array<int, 2> sizes{32, 16};
    std::array<std::string, 2> images;
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, sizes.size());
    std::size_t offset = 6 + 16 * sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        images[i] = iconImageData(iconImage(picture, sizes[i]));
        out.push_back(static_cast<char>(sizes[i]));
        out.push_back(static_cast<char>(sizes[i]));
        out.push_back(16);
        out.push_back(0);
        put16(out, 1);
        put16(out, 4);
        put32(out, images[i].size());
        put32(out, offset);
        offset += images[i].size();
    }
    for (const std::string& image : images) {
        out += image;
    }
    return out;
}

// Images up to 32 pixels are the crisp icon images; larger ones are antialiased.
QImage pngImage(const Picture& picture, int size) {
    const int samples = size <= 32 ? 1 : 16;
    const QRgb ground = Palette[picture.ground.value()];
    const QRgb ink = Palette[picture.ink];
    QImage image(size, size, QImage::Format_RGB32);
    // Fixed, so that the file does not depend on the screen it was made on.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const double c = coverage(picture, size, column, row, samples);
            const auto mix = [c](int from, int to) {
                return static_cast<int>(std::lround(from + (to - from) * c));
            };
            image.setPixel(column, row,
                           qRgb(mix(qRed(ground), qRed(ink)), mix(qGreen(ground), qGreen(ink)),
                                mix(qBlue(ground), qBlue(ink))));
        }
    }
    return image;
}

std::string number(double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

std::string colourName(std::uint8_t index) {
    static const char* const digits = "0123456789abcdef";
    std::string name = "#";
    for (int shift = 20; shift >= 0; shift -= 4) {
        name.push_back(digits[(Palette[index] >> shift) & 0xf]);
    }
    return name;
}

std::string svgFile(const Picture& picture) {
    const std::string side = number(Units);
    const std::string ink = colourName(picture.ink);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side +
                      "\">\n";
    if (picture.ground) {
        out += "  <rect width=\"" + side + "\" height=\"" + side + "\" fill=\"" +
               colourName(*picture.ground) + "\"/>\n";
    }
    for (const Shape& shape : picture.shapes) {
        if (const auto* polygon = std::get_if<Polygon>(&shape)) {
            out += "  <polygon fill=\"" + ink + "\" points=\"";
            const char* separator = "";
            for (const Point& corner : polygon->corners) {
                out += separator;
                out += number(corner.x) + "," + number(corner.y);
                separator = " ";
            }
            out += "\"/>\n";
        } else {
            const Ring& ring = std::get<Ring>(shape);
            out += "  <circle cx=\"" + number(ring.centre.x) + "\" cy=\"" + number(ring.centre.y) +
                   "\" r=\"" + number(ring.radius) + "\" fill=\"none\" stroke=\"" + ink +
                   "\" stroke-width=\"" + number(ring.width) + "\"/>\n";
        }
    }
    out += "</svg>\n";
    return out;
}

bool cannotWrite(const std::filesystem::path& path) {
    std::cerr << "generate_pictures: cannot write " << path.string() << "\n";
    return false;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        return cannotWrite(path);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return file ? true : cannotWrite(path);
}

bool writePng(const std::filesystem::path& path, const QImage& image) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error || !image.save(QString::fromStdString(path.string()), "PNG")) {
        return cannotWrite(path);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: generate_pictures OUTPUT_DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const Picture program = programPicture();
    bool ok = writeFile(out / "tribolo.ico", iconFile(program)) &&
              writeFile(out / "move_x.ico", iconFile(moveXPicture())) &&
              writeFile(out / "move_o.ico", iconFile(moveOPicture())) &&
              writeFile(out / "move_not.ico", iconFile(moveNotPicture()));
    const std::filesystem::path hicolor = out / "icons" / "hicolor";
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        ok = ok && writePng(hicolor / dir / "apps" / "tribolo.png", pngImage(program, size));
    }
    ok = ok && writeFile(hicolor / "scalable" / "apps" / "tribolo.svg", svgFile(program));
    return ok ? 0 : 1;
}
