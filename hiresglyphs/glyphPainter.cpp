// Draws the program's tool-bar and button glyphs as 24-bit BMP files, one file per bitmap id, at
// 16 x 16 pixels times a scale: 1 for the program itself, 2 for the high-resolution library.
// The background is the transparent colour (the bottom-left pixel) and the figures are drawn
// without anti-aliasing, so no pixel is a blend of the two.
//
//   glyphPainter <scale> <output folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr int firstId = 25302;
constexpr int lastId = 25394;
const QColor background(255, 0, 255);
const QColor ink(0, 0, 0);

struct Tmotif {
    const char* text;  // UTF-8, drawn centred
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int sizePercent = 75;  // of the glyph's height
};

// The pictures of the ids that buttons show; an id without a motif shows a small square.
const std::map<int, Tmotif>& motifs() {
    static const std::map<int, Tmotif> table = {
        {25302, {"\u21B6"}},             // recent pre-doc
        {25305, {"\u2630"}},             // docs
        {25306, {"\u2197"}},             // linked doc
        {25308, {"\u25BE", true}},       // save now
        {25309, {"A+", true, false, false, false, 56}},
        {25310, {"A\u2212", true, false, false, false, 56}},
        {25311, {"Aa", false, true, false, false, 56}},
        {25312, {"\u03A9"}},             // symbol
        {25313, {"\u2713", true}},       // tick
        {25314, {"\u2571"}},             // new connector
        {25315, {"T", true}},            // new text item
        {25316, {"\u2211"}},             // new equation
        {25317, {"\u25A6"}},             // new table
        {25318, {"\u223F"}},             // new open curve
        {25319, {"\u25CB"}},             // new closed curve
        {25320, {"\u25C2"}},             // curve editing
        {25321, {"\u25B8"}},
        {25322, {"\u00D7"}},
        {25323, {"\u2022"}},
        {25324, {"\u2B1A"}},             // mouse frame
        {25325, {"?", true}},            // basic help
        {25326, {"\u2261", true}},       // main functions
        {25327, {"+", true}},            // zoom in
        {25328, {"\u2212", true}},       // zoom out
        {25329, {"B", true}},
        {25330, {"I", false, true}},
        {25331, {"x\u00B2", false, false, false, false, 62}},
        {25332, {"x\u2082", false, false, false, false, 62}},
        {25333, {"U", false, false, true}},
        {25334, {"\u25C0"}},             // past
        {25335, {"\u25B6"}},             // future
        {25336, {"\u2592"}},             // texture
        {25337, {"\u25CF"}},             // new knot
        {25345, {"\u2220"}},             // curve editing
        {25346, {"\u223C"}},
        {25347, {"#"}},                  // support drawings
        {25348, {"S", false, false, false, true}},
        {25350, {"\u25E1"}},             // circular arc
        {25351, {"\u25D3"}},             // circular segment
        {25352, {"\u25D5"}},             // circular sector
        {25353, {"\u25EF"}},             // circle
        {25354, {"\u2572"}},             // straight line
        {25355, {"\u223F"}},             // open curve
        {25356, {"O"}},                  // ellipse
        {25357, {"\u25E0"}},             // elliptic arc
        {25358, {"\u25D2"}},             // elliptic segment
        {25359, {"\u25D4"}},             // elliptic sector
        {25360, {"\u25C2"}},             // previous column
        {25361, {"\u25B8"}},             // next column
        {25362, {"\u25BE"}},             // next row
        {25363, {"\u25B4"}},             // previous row
        {25365, {"\u25A3"}},             // image item
        {25366, {"\u2583\u2585\u2587", false, false, false, false, 40}},  // chart
        {25367, {"\u25AD"}},             // rectangle
        {25368, {"\u2571"}},             // straight connector
        {25369, {"\u21B3"}},             // step connector
        {25370, {"\u27F7"}},             // distance connector
        {25371, {"\u2026", true}},       // placeholder item
        {25377, {"\u25AC"}},             // long knot, horizontal
        {25378, {"\u25AE"}},             // long knot, vertical
        {25379, {"i", true}},            // info
        {25380, {"\u2192"}},             // next link
        {25381, {"\u2190"}},             // previous link
        {25382, {"\u2194", true}},       // rulers: horizontal, vertical
        {25383, {"\u2195", true}},
        {25384, {"\u03B1", true}},       // main text present
        {25385, {"\u03B1"}},             // no main text
        {25386, {"\u2261\u2082", true, false, false, false, 62}},
        {25387, {"\u2261\u2083", true, false, false, false, 62}},
        {25388, {"\u2192", true}},       // arrows: right, down, down-right, down-left
        {25389, {"\u2193", true}},
        {25390, {"\u2198", true}},
        {25391, {"\u2199", true}},
        {25392, {"\u25AD", true}},       // folder
        {25393, {"K", true}},            // Kest
        {25394, {"\u2605"}},             // star
    };
    return table;
}

QImage paintGlyph(int id, int scale) {
    const int side = 16 * scale;
    QImage img(side, side, QImage::Format_RGB888);
    img.fill(background);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    const auto it = motifs().find(id);
    if (it == motifs().end()) {
        p.fillRect(QRect(5 * scale, 5 * scale, 6 * scale, 6 * scale), ink);
        return img;
    }
    const Tmotif& m = it->second;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(side * m.sizePercent / 100);
    font.setBold(m.bold);
    font.setItalic(m.italic);
    font.setUnderline(m.underline);
    font.setStrikeOut(m.strikeOut);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QString::fromUtf8(m.text));
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glyphPainter <scale> <output folder>\n");
        return 2;
    }
    const int scale = std::atoi(argv[1]);
    if (scale < 1 || scale > 8) {
        std::fprintf(stderr, "glyphPainter: the scale must be 1 to 8\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "glyphPainter: cannot make %s\n", argv[2]);
        return 1;
    }
    for (int id = firstId; id <= lastId; ++id) {
        const QString file = out.filePath(QString::number(id) + QStringLiteral(".bmp"));
        if (!paintGlyph(id, scale).save(file, "BMP")) {
            std::fprintf(stderr, "glyphPainter: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
