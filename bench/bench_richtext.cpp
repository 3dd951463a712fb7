// Rich text's hot path: 10,000 words laid out, wrapped at one width and drawn, beside Qt's
// QTextLayout doing the same with the same font file at the same pixel size and width. Ours builds
// the text, wraps it word by word across soft line ends and draws it through the DIB canvas at 96
// pixels per inch; Qt shapes the paragraph, breaks it into lines and draws them with QPainter. The
// width keeps the text under the rich text's line cap of 1000 lines.
#include "bench/benchPairs.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxRichDoc.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

using namespace trevix;

namespace {

constexpr int wordCount = 10000;
constexpr int widthPx = 800;
constexpr int fontPx = 16;  // 12 pt at 96 pixels per inch
const char* fontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::u16string sampleWords() {
    static const char16_t* words[] = {u"rich",  u"text",    u"wraps",  u"its",   u"words", u"at",     u"the",
                                      u"width", u"of",      u"a",      u"caption", u"line", u"breaking", u"moves",
                                      u"every", u"glyph",   u"across", u"soft",  u"ends",  u"quickly"};
    std::mt19937 random(7);
    std::u16string text;
    for (int i = 0; i < wordCount; ++i) {
        if (i) text += u' ';
        text += words[random() % (sizeof(words) / sizeof(words[0]))];
    }
    return text;
}

QGuiApplication& qtApp() {
    static int argc = 1;
    static char name[] = "bench_richtext";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

int linesDrawn = 0;

void oursOnce(const std::u16string& text) {
    TvxFont font;
    font.size = 12 * TvxSysBase::unitsPerPt;
    TrichDoc rich(nullptr);
    rich.appendLineChars(text, &font);
    rich.recalc();
    rich.setWrapWidth(widthPx * TvxSysBase::unitsPerPx96);
    rich.recalc();
    rich.left = 0;
    rich.top = rich.height;
    const int heightPx = static_cast<int>(std::ceil(rich.height / TvxSysBase::unitsPerPx96));
    TsmallWinDib dib;
    if (!dib.mapWorldRect(TcoRect{0, rich.height, widthPx * TvxSysBase::unitsPerPx96, 0, true}, widthPx, heightPx))
        std::abort();
    TcurrentCanvasScope current(&dib);
    dib.clear(0xFFFFFFFF);
    rich.u_draw(dib);
    linesDrawn = rich.lineCount();
    benchmark::DoNotOptimize(dib.pixels);
}

int qtLines = 0;

void peerOnce(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(widthPx);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    QImage image(widthPx, static_cast<int>(std::ceil(y)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        layout.draw(&painter, QPointF(0, 0));
    }
    qtLines = layout.lineCount();
    benchmark::DoNotOptimize(image.constBits());
}

void BM_LayOutWrapAndDraw10000Words(benchmark::State& state) {
    qtApp();
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0) {
        state.SkipWithError("the font file is missing");
        return;
    }
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(fontPx);
    const std::u16string text = sampleWords();
    const QString qtext = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    bench::runPaired(state, [&] { oursOnce(text); }, [&] { peerOnce(qtext, font); }, wordCount);
    state.counters["our_lines"] = linesDrawn;
    state.counters["qt_lines"] = qtLines;
}
BENCHMARK(BM_LayOutWrapAndDraw10000Words)->Unit(benchmark::kMillisecond)->Iterations(6);

// Typing 2,000 characters, one at a time, into the middle of the wrapped text: ours through the
// editing keys with the text laid out again after each character, Qt through QTextCursor in a
// QTextDocument of the same width and font. Each round types into the text the rounds before
// left, the same on both sides.
constexpr int typedCount = 2000;

void BM_Type2000CharsInto10000Words(benchmark::State& state) {
    qtApp();
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0) {
        state.SkipWithError("the font file is missing");
        return;
    }
    QFont qfont(QFontDatabase::applicationFontFamilies(id).value(0));
    qfont.setPixelSize(fontPx);
    const std::u16string text = sampleWords();
    const std::u16string typed = u"typing goes on ";

    TvxFont font;
    font.size = 12 * TvxSysBase::unitsPerPt;
    TrichDoc rich(nullptr);
    rich.appendLineChars(text, &font);
    rich.setWrapWidth(widthPx * TvxSysBase::unitsPerPx96);
    rich.recalc();

    QTextDocument doc;
    doc.setDefaultFont(qfont);
    doc.setTextWidth(widthPx);
    doc.setPlainText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    doc.documentLayout();
    (void)doc.size();

    auto ours = [&] {
        const int32_t mid = rich.lineCount() / 2;
        rich.setCaret(mid, 0);
        for (int i = 0; i < typedCount; ++i) {
            rich.typeChar(typed[static_cast<size_t>(i) % typed.size()], 0);
            rich.recalc();
        }
        benchmark::DoNotOptimize(rich.height);
    };
    auto peer = [&] {
        QTextCursor cursor(&doc);
        cursor.setPosition(doc.characterCount() / 2);
        for (int i = 0; i < typedCount; ++i) {
            cursor.insertText(QString(QChar(typed[static_cast<size_t>(i) % typed.size()])));
            (void)doc.size();
        }
    };
    bench::runPaired(state, ours, peer, typedCount);
    state.counters["our_lines"] = rich.lineCount();
}
BENCHMARK(BM_Type2000CharsInto10000Words)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
