// Rich text's hot paths: 10,000 words laid out, wrapped at one width and drawn, beside Qt's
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
#include <QTextCharFormat>
#include <QTextLayout>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxRichDoc.h"
#include "bench/benchQtApp.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

using namespace trevix;

using trevix::bench::qtApp;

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

int linesDrawn = 0;

// Wraps a filled rich text at the given width and draws it on white into a canvas of its height.
void wrapAndDraw(TrichDoc& rich, int width) {
    rich.recalc();
    rich.setWrapWidth(width * TvxSysBase::unitsPerPx96);
    rich.recalc();
    rich.left = 0;
    rich.top = rich.height;
    const int heightPx = static_cast<int>(std::ceil(rich.height / TvxSysBase::unitsPerPx96));
    TsmallWinDib dib;
    if (!dib.mapWorldRectCleared(TcoRect{0, rich.height, width * TvxSysBase::unitsPerPx96, 0, true}, width, heightPx,
                                 0xFFFFFFFF))
        std::abort();
    TcurrentCanvasScope current(&dib);
    rich.u_draw(dib);
    linesDrawn = rich.lineCount();
    benchmark::DoNotOptimize(dib.pixels);
}

void oursOnce(const std::u16string& text) {
    TvxFont font;
    font.size = 12 * TvxSysBase::unitsPerPt;
    TrichDoc rich(nullptr);
    rich.appendLineChars(text, &font);
    wrapAndDraw(rich, widthPx);
}

int qtLines = 0;

// Wraps a prepared layout at the given width and draws it on white, as the peer's whole job.
void qtWrapAndDraw(QTextLayout& layout, int width) {
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    QImage image(width, static_cast<int>(std::ceil(y)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        layout.draw(&painter, QPointF(0, 0));
    }
    qtLines = layout.lineCount();
    benchmark::DoNotOptimize(image.constBits());
}

void peerOnce(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    qtWrapAndDraw(layout, widthPx);
}

// The peer's font at the bench size, from the same file as ours; none (and the benchmark skipped)
// when the file is missing.
std::optional<QFont> peerFont(benchmark::State& state) {
    qtApp();
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0) {
        state.SkipWithError("the font file is missing");
        return std::nullopt;
    }
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(fontPx);
    return font;
}

void BM_LayOutWrapAndDraw10000Words(benchmark::State& state) {
    const std::optional<QFont> font = peerFont(state);
    if (!font) return;
    const std::u16string text = sampleWords();
    const QString qtext = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    bench::runPaired(state, [&] { oursOnce(text); }, [&] { peerOnce(qtext, *font); }, wordCount);
    state.counters["our_lines"] = linesDrawn;
    state.counters["qt_lines"] = qtLines;
}
BENCHMARK(BM_LayOutWrapAndDraw10000Words)->Unit(benchmark::kMillisecond)->Iterations(6);

// 5,000 words in five font runs (a sans plain, bold and italic, a serif and a monospaced font, a
// thousand words each) in one paragraph, wrapped at 600 pixels and drawn; beside it QTextLayout with
// the same faces as format ranges, and a QTextDocument holding the same runs as character formats.
constexpr int runWords = 1000;
constexpr int runCount = 5;
constexpr int runsWidthPx = 600;

struct TrunFace {
    const char* ourName;
    const char* qtFamily;
    uint8_t style;
};
const TrunFace runFaces[runCount] = {{"Arial", "Liberation Sans", 0},
                                     {"Arial", "Liberation Sans", TvxFont::styleBold},
                                     {"Arial", "Liberation Sans", TvxFont::styleItalic},
                                     {"Times New Roman", "Liberation Serif", 0},
                                     {"Courier New", "Liberation Mono", 0}};

std::u16string runText(int run) {
    static const std::u16string all = [] {
        std::u16string s = sampleWords();
        return s;
    }();
    // Word k of run r is word r * runWords + k of the sample; each run but the last ends in a blank.
    size_t start = 0;
    for (int skipped = 0; skipped < run * runWords; ++skipped) start = all.find(u' ', start) + 1;
    size_t end = start;
    for (int w = 0; w < runWords && end != std::u16string::npos; ++w) {
        end = all.find(u' ', end);
        if (end != std::u16string::npos) ++end;
    }
    if (run == runCount - 1 && end != std::u16string::npos) --end;
    return all.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

QFont qtRunFont(int run) {
    QFont f(QString::fromLatin1(runFaces[run].qtFamily));
    f.setPixelSize(fontPx);
    f.setBold((runFaces[run].style & TvxFont::styleBold) != 0);
    f.setItalic((runFaces[run].style & TvxFont::styleItalic) != 0);
    return f;
}

void oursFiveRuns(const std::u16string (&texts)[runCount], TvxFont (&fonts)[runCount]) {
    TrichDoc rich(nullptr);
    rich.appendLineChars(texts[0], &fonts[0]);
    for (int r = 1; r < runCount; ++r) rich.line(0)->appendChars(texts[r], &fonts[r]);
    wrapAndDraw(rich, runsWidthPx);
}

void qtLayoutFiveRuns(const QString& text, const QList<QTextLayout::FormatRange>& formats) {
    QTextLayout layout(text, qtRunFont(0));
    layout.setFormats(formats);
    qtWrapAndDraw(layout, runsWidthPx);
}

void qtDocumentFiveRuns(const QString (&texts)[runCount]) {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(qtRunFont(0));
    doc.setTextWidth(runsWidthPx);
    QTextCursor cursor(&doc);
    for (int r = 0; r < runCount; ++r) {
        QTextCharFormat format;
        format.setFont(qtRunFont(r));
        cursor.insertText(texts[r], format);
    }
    const QSizeF size = doc.size();
    QImage image(runsWidthPx, static_cast<int>(std::ceil(size.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        doc.drawContents(&painter);
    }
    benchmark::DoNotOptimize(image.constBits());
}

struct TfiveRuns {
    std::u16string texts[runCount];
    TvxFont fonts[runCount];
    QString qtexts[runCount];
    QString qtext;
    QList<QTextLayout::FormatRange> formats;

    TfiveRuns() {
        for (int r = 0; r < runCount; ++r) {
            texts[r] = runText(r);
            fonts[r].setName(runFaces[r].ourName);
            fonts[r].style = runFaces[r].style;
            fonts[r].size = 12 * TvxSysBase::unitsPerPt;
            qtexts[r] = QString::fromUtf16(texts[r].data(), static_cast<qsizetype>(texts[r].size()));
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(qtext.size());
            range.length = static_cast<int>(qtexts[r].size());
            range.format.setFont(qtRunFont(r));
            formats.append(range);
            qtext += qtexts[r];
        }
    }
};

void BM_FiveRuns5000WordsBesideQTextLayout(benchmark::State& state) {
    qtApp();
    TfiveRuns t;
    bench::runPaired(state, [&] { oursFiveRuns(t.texts, t.fonts); }, [&] { qtLayoutFiveRuns(t.qtext, t.formats); },
                     runCount * runWords);
    state.counters["our_lines"] = linesDrawn;
    state.counters["qt_lines"] = qtLines;
}
BENCHMARK(BM_FiveRuns5000WordsBesideQTextLayout)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FiveRuns5000WordsBesideQTextDocument(benchmark::State& state) {
    qtApp();
    TfiveRuns t;
    bench::runPaired(state, [&] { oursFiveRuns(t.texts, t.fonts); }, [&] { qtDocumentFiveRuns(t.qtexts); },
                     runCount * runWords);
}
BENCHMARK(BM_FiveRuns5000WordsBesideQTextDocument)->Unit(benchmark::kMillisecond)->Iterations(10);

// Typing 2,000 characters, one at a time, into the middle of the wrapped text: ours through the
// editing keys with the text laid out again after each character, Qt through QTextCursor in a
// QTextDocument of the same width and font. Each round types into the text the rounds before
// left, the same on both sides.
constexpr int typedCount = 2000;

void BM_Type2000CharsInto10000Words(benchmark::State& state) {
    const std::optional<QFont> qfont = peerFont(state);
    if (!qfont) return;
    const std::u16string text = sampleWords();
    const std::u16string typed = u"typing goes on ";

    TvxFont font;
    font.size = 12 * TvxSysBase::unitsPerPt;
    TrichDoc rich(nullptr);
    rich.appendLineChars(text, &font);
    rich.setWrapWidth(widthPx * TvxSysBase::unitsPerPx96);
    rich.recalc();

    QTextDocument doc;
    doc.setDefaultFont(*qfont);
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
