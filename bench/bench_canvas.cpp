// The DIB canvas drawing whole scenes into 1920 × 1080 ARGB pixels through its public drawing calls,
// beside the libraries a user could pick instead drawing the same scene into pixels of the same
// size: gradients over the whole canvas (Cairo, pixman, AGG), a 1000 × 1000 picture scaled
// bilinearly onto it (pixman, Cairo), 2,000 short strings at 12 pixels (Cairo), translucent strokes
// (AGG), 10,000 small translucent triangles through the polygon rasteriser (AGG, pixman, Cairo) and
// a formula picture of 100 × 40 pixels (text, a fraction bar, a root sign) played onto it (Cairo).
// Each pair runs interleaved in one run; the ratio ours / peer is printed at the end.
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/benchCairo.h"
#include "bench/benchCanvasUnits.h"
#include "bench/benchPairs.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxResample.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/gdi/deviceContext.h"

using namespace trevix;

namespace {

constexpr int32_t W = 1920, H = 1080;
const TcoRect wholeCanvas{0, double(H), double(W), 0, true};

// Pictures are scaled with the bilinear (triangle) filter.
struct TbenchSys : TvxSysBase {
    uint8_t resampleFilter() const override { return resampleTriangle; }
};

// Our canvas: the world (0, 0) .. (W, H) one unit a pixel, y upward.
struct TourCanvas {
    TsmallWinDib dib;
    TourCanvas() {
        trevix::bench::prepareCanvasUnits<TbenchSys>();
        dib.mapWorldRect(wholeCanvas, W, H);
        dib.clear(0xFFFFFFFF);
    }
};

// A Cairo image surface of the same size, y downward.
struct TcairoCanvas : trevix::bench::TcairoImage {
    TcairoCanvas() : TcairoImage(W, H) {}
};

// A pixman image of the same size.
struct TpixmanCanvas {
    std::vector<uint32_t> memory = std::vector<uint32_t>(size_t(W) * H, 0xFFFFFFFF);
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, memory.data(), W * 4);
    ~TpixmanCanvas() { pixman_image_unref(image); }
};

// Three opaque stops: red, green at 60 %, blue.
const TgradientStops threeStops = {{0, 0xFFFF0000}, {0.6, 0xFF00FF00}, {1, 0xFF0000FF}};

void addCairoStops(cairo_pattern_t* p) {
    for (const TgradientStop& s : threeStops)
        cairo_pattern_add_color_stop_rgb(p, s.offset, ((s.color >> 16) & 0xFF) / 255.0, ((s.color >> 8) & 0xFF) / 255.0,
                                         (s.color & 0xFF) / 255.0);
}

std::vector<pixman_gradient_stop_t> pixmanStops() {
    std::vector<pixman_gradient_stop_t> stops;
    for (const TgradientStop& s : threeStops) {
        const auto channel = [&](int shift) { return uint16_t(((s.color >> shift) & 0xFF) * 257); };
        stops.push_back({pixman_double_to_fixed(s.offset), {channel(16), channel(8), channel(0), channel(24)}});
    }
    return stops;
}

// Our gradient fill over the whole canvas; direction 0 horizontal, 2 diagonal, -1 radial.
void ourGradient(TourCanvas& c, int direction) {
    TfillStyle fill;
    if (direction < 0)
        fill.setRadial(threeStops);
    else
        fill.setLinear(direction, threeStops);
    c.dib.setFill(fill);
    c.dib.setFillBounds(wholeCanvas, true);
    c.dib.fillRect(wholeCanvas);
    benchmark::DoNotOptimize(c.dib.pixels);
}

void cairoGradient(TcairoCanvas& c, int direction) {
    cairo_pattern_t* p = nullptr;
    if (direction == 0) {
        p = cairo_pattern_create_linear(0, 0, W, 0);
    } else if (direction == 2) {
        p = cairo_pattern_create_linear(0, H, W, 0);
    } else {
        // The box's inscribed ellipse: a unit circle stretched to the canvas.
        p = cairo_pattern_create_radial(0.5, 0.5, 0, 0.5, 0.5, 0.5);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, 1.0 / W, 1.0 / H);
        cairo_pattern_set_matrix(p, &m);
    }
    addCairoStops(p);
    cairo_set_source(c.cr, p);
    cairo_rectangle(c.cr, 0, 0, W, H);
    cairo_fill(c.cr);
    cairo_pattern_destroy(p);
    c.done();
}

// range(0): the gradient, 0 horizontal, 2 diagonal, -1 radial.
void BM_Gradient_vsCairo(benchmark::State& state) {
    const int direction = int(state.range(0));
    TourCanvas ours;
    TcairoCanvas cairo;
    bench::runPaired(
        state, [&] { ourGradient(ours, direction); }, [&] { cairoGradient(cairo, direction); }, double(W) * H);
    state.SetLabel(direction == 0 ? "linear" : direction == 2 ? "diagonal" : "radial");
}
BENCHMARK(BM_Gradient_vsCairo)->Arg(0)->Arg(2)->Arg(-1)->Unit(benchmark::kMillisecond);

void BM_LinearGradient_vsPixman(benchmark::State& state) {
    TourCanvas ours;
    TpixmanCanvas pixman;
    const auto stops = pixmanStops();
    const pixman_point_fixed_t from{0, 0}, to{pixman_int_to_fixed(W), 0};
    bench::runPaired(
        state, [&] { ourGradient(ours, 0); },
        [&] {
            pixman_image_t* g = pixman_image_create_linear_gradient(&from, &to, stops.data(), int(stops.size()));
            pixman_image_composite32(PIXMAN_OP_OVER, g, nullptr, pixman.image, 0, 0, 0, 0, 0, 0, W, H);
            pixman_image_unref(g);
            benchmark::DoNotOptimize(pixman.memory.data());
        },
        double(W) * H);
}
BENCHMARK(BM_LinearGradient_vsPixman)->Unit(benchmark::kMillisecond);

// AGG's gradient spans over the same rectangle: a 256-entry colour table of the stops, the
// diagonal as a rotated and stretched x gradient, the radial as a circle stretched to the box.
struct TaggGradient {
    std::vector<uint8_t> memory = std::vector<uint8_t>(size_t(W) * H * 4, 0xFF);
    agg::rendering_buffer buffer{memory.data(), W, H, W * 4};
    agg::pixfmt_bgra32 format{buffer};
    agg::renderer_base<agg::pixfmt_bgra32> base{format};
    agg::pod_auto_array<agg::rgba8, 256> colours;
    TaggGradient() {
        for (int i = 0; i < 256; ++i) {
            const double t = i / 255.0;
            size_t k = 0;
            while (k + 2 < threeStops.size() && t > threeStops[k + 1].offset) ++k;
            const TgradientStop &a = threeStops[k], &b = threeStops[k + 1];
            const double f = std::clamp((t - a.offset) / (b.offset - a.offset), 0.0, 1.0);
            const auto channel = [&](int shift) {
                return agg::int8u(std::lround(((a.color >> shift) & 0xFF) * (1 - f) + ((b.color >> shift) & 0xFF) * f));
            };
            colours[unsigned(i)] = agg::rgba8(channel(16), channel(8), channel(0), 255);
        }
    }
    template <class Gradient>
    void fill(Gradient gradient, agg::trans_affine toGradient, double d2) {
        using Tinterpolator = agg::span_interpolator_linear<>;
        using Tcolours = agg::pod_auto_array<agg::rgba8, 256>;
        Tinterpolator interpolator(toGradient);
        agg::span_gradient<agg::rgba8, Tinterpolator, Gradient, Tcolours> spans(interpolator, gradient, colours, 0, d2);
        agg::span_allocator<agg::rgba8> allocator;
        agg::rasterizer_scanline_aa<> rasterizer;
        agg::scanline_u8 scanline;
        rasterizer.move_to_d(0, 0);
        rasterizer.line_to_d(W, 0);
        rasterizer.line_to_d(W, H);
        rasterizer.line_to_d(0, H);
        agg::render_scanlines_aa(rasterizer, scanline, base, allocator, spans);
        benchmark::DoNotOptimize(memory.data());
    }
};

// range(0): 2 diagonal, -1 radial.
void BM_Gradient_vsAgg(benchmark::State& state) {
    const int direction = int(state.range(0));
    TourCanvas ours;
    TaggGradient agg;
    agg::trans_affine toGradient;
    double d2 = 0;
    if (direction == 2) {
        // From the bottom-left corner to the top-right one, device y downward.
        const double dx = W, dy = -double(H);
        d2 = std::sqrt(dx * dx + dy * dy);
        toGradient = agg::trans_affine_rotation(std::atan2(dy, dx)) * agg::trans_affine_translation(0, H);
    } else {
        d2 = 100;
        toGradient = agg::trans_affine_scaling(W / 200.0, H / 200.0) * agg::trans_affine_translation(W / 2.0, H / 2.0);
    }
    toGradient.invert();
    bench::runPaired(
        state, [&] { ourGradient(ours, direction); },
        [&] {
            if (direction == 2)
                agg.fill(agg::gradient_x(), toGradient, d2);
            else
                agg.fill(agg::gradient_circle(), toGradient, d2);
        },
        double(W) * H);
    state.SetLabel(direction == 2 ? "diagonal" : "radial");
}
BENCHMARK(BM_Gradient_vsAgg)->Arg(2)->Arg(-1)->Unit(benchmark::kMillisecond);

// ---- a 1000 × 1000 opaque picture scaled bilinearly over the whole canvas -------------------

constexpr int32_t pictureSide = 1000;

const std::vector<uint32_t>& picture() {
    static const std::vector<uint32_t> pixels = [] {
        std::vector<uint32_t> p(size_t(pictureSide) * pictureSide);
        for (int32_t y = 0; y < pictureSide; ++y)
            for (int32_t x = 0; x < pictureSide; ++x)
                p[size_t(y) * pictureSide + x] = 0xFF000000u | uint32_t((x * 255 / pictureSide) << 16) |
                    uint32_t((y * 255 / pictureSide) << 8) | uint32_t(((x ^ y) & 0x3F) * 4);
        return p;
    }();
    return pixels;
}

void ourScaledPicture(TourCanvas& c) {
    c.dib.drawPixelArray(picture().data(), pictureSide, pictureSide, wholeCanvas);
    benchmark::DoNotOptimize(c.dib.pixels);
}

void BM_ScaledPicture_vsPixman(benchmark::State& state) {
    TourCanvas ours;
    TpixmanCanvas pixman;
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, pictureSide, pictureSide,
                                                   const_cast<uint32_t*>(picture().data()), pictureSide * 4);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(pictureSide) / W),
                                pixman_double_to_fixed(double(pictureSide) / H));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    bench::runPaired(
        state, [&] { ourScaledPicture(ours); },
        [&] {
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, pixman.image, 0, 0, 0, 0, 0, 0, W, H);
            benchmark::DoNotOptimize(pixman.memory.data());
        },
        double(W) * H);
    pixman_image_unref(src);
}
BENCHMARK(BM_ScaledPicture_vsPixman)->Unit(benchmark::kMillisecond);

void BM_ScaledPicture_vsCairo(benchmark::State& state) {
    TourCanvas ours;
    TcairoCanvas cairo;
    cairo_surface_t* src =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture().data())),
                                            CAIRO_FORMAT_RGB24, pictureSide, pictureSide, pictureSide * 4);
    bench::runPaired(
        state, [&] { ourScaledPicture(ours); },
        [&] {
            cairo_save(cairo.cr);
            cairo_scale(cairo.cr, double(W) / pictureSide, double(H) / pictureSide);
            cairo_set_source_surface(cairo.cr, src, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cairo.cr), CAIRO_FILTER_BILINEAR);
            cairo_pattern_set_extend(cairo_get_source(cairo.cr), CAIRO_EXTEND_PAD);
            cairo_set_operator(cairo.cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cairo.cr);
            cairo_restore(cairo.cr);
            cairo.done();
        },
        double(W) * H);
    cairo_surface_destroy(src);
}
BENCHMARK(BM_ScaledPicture_vsCairo)->Unit(benchmark::kMillisecond);

// ---- 2,000 short strings at 12 pixels ------------------------------------------------------

struct Tlabel {
    std::string utf8;
    std::u16string text;
    double x = 0, y = 0;  // the left end of the base line, y downward
};

const char* const labelWords[] = {"Axis",   "Total",   "Layer", "Doc 12", "Label", "North", "3.1416", "Sum",
                                  "Page 7", "Revenue", "Q4",    "x = 12", "Note",  "Area",  "Index",  "Width"};

// 2,000 labels from text(rng), each at a whole pixel up to rightRoom short of the right side.
template <class Ttext>
std::vector<Tlabel> randomLabels(unsigned seed, double rightRoom, Ttext text) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> px(4, W - rightRoom), py(14, H - 4);
    std::vector<Tlabel> v;
    for (int i = 0; i < 2000; ++i) {
        Tlabel l;
        l.utf8 = text(rng);
        for (char ch : l.utf8) l.text.push_back(char16_t(ch));
        l.x = int(px(rng));
        l.y = int(py(rng));
        v.push_back(l);
    }
    return v;
}

const std::vector<Tlabel>& labels() {
    static const std::vector<Tlabel> all = randomLabels(9, 90, [](std::mt19937& rng) {
        std::string t = labelWords[rng() % 16];
        t += ' ';
        return t + labelWords[rng() % 16];
    });
    return all;
}

// Every label drawn by our canvas in font and by Cairo in the face of that name, 12 pixels, black.
void runLabels(benchmark::State& state, const std::vector<Tlabel>& all, const TvxFont& font, const char* cairoFace) {
    TourCanvas ours;
    ours.dib.setFont(font, 0);
    TcairoCanvas cairo;
    cairo_select_font_face(cairo.cr, cairoFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo.cr, 12);
    cairo_set_source_rgb(cairo.cr, 0, 0, 0);
    bench::runPaired(
        state,
        [&] {
            for (const Tlabel& l : all) ours.dib.textOutAll(l.text, l.x, H - l.y);
            benchmark::DoNotOptimize(ours.dib.pixels);
        },
        [&] {
            for (const Tlabel& l : all) {
                cairo_move_to(cairo.cr, l.x, l.y);
                cairo_show_text(cairo.cr, l.utf8.c_str());
            }
            cairo.done();
        },
        double(all.size()));
}

void BM_Text2000_vsCairo(benchmark::State& state) {
    TvxFont font;  // the default family, plain black
    font.size = 12;
    runLabels(state, labels(), font, "Arial");
}
BENCHMARK(BM_Text2000_vsCairo)->Unit(benchmark::kMillisecond);

// 2,000 strings of exactly 20 characters at 12 pixels, both sides in Liberation Sans by name.
const std::vector<Tlabel>& labels20() {
    static const std::vector<Tlabel> all = randomLabels(17, 150, [](std::mt19937& rng) {
        std::string t;
        while (t.size() < 20) {
            if (!t.empty()) t += ' ';
            t += labelWords[rng() % 16];
        }
        t.resize(20);
        return t;
    });
    return all;
}

void BM_Text2000x20_vsCairo(benchmark::State& state) {
    TvxFont font;
    font.setName("Liberation Sans");
    font.size = 12;
    runLabels(state, labels20(), font, "Liberation Sans");
}
BENCHMARK(BM_Text2000x20_vsCairo)->Unit(benchmark::kMillisecond);

// ---- strokes at 50 % opacity ---------------------------------------------------------------

const std::vector<TcoPointArray>& strokeLines() {
    static const std::vector<TcoPointArray> lines = [] {
        std::vector<TcoPointArray> all;
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> px(20.0, W - 20.0), py(20.0, H - 20.0);
        for (int i = 0; i < 12; ++i) {
            TcoPointArray pts;
            for (int k = 0; k < 40; ++k) pts.push_back({px(rng), py(rng)});
            all.push_back(pts);
        }
        return all;
    }();
    return lines;
}

const double strokeWidths[] = {1.5, 6, 20};
constexpr Tcolor32 strokeColour = 0x80204060;  // 50 % opacity

// Every line (y downward) stroked by our canvas and by AGG, width pixels wide in colour, with
// round joins and flat ends.
void runStrokesBesideAgg(benchmark::State& state, const std::vector<TcoPointArray>& lines, double width,
                         Tcolor32 colour) {
    TourCanvas ours;
    ours.dib.setPenColorWidth(colour, width);
    ours.dib.setPenJoin(0);  // round joins
    ours.dib.setPenCap(0);  // flat ends
    std::vector<TcoPointArray> world;  // the lines in world coordinates (y upward)
    for (TcoPointArray line : lines) {
        for (TcoP& p : line) p.y = H - p.y;
        world.push_back(line);
    }

    std::vector<uint8_t> aggMemory(size_t(W) * H * 4, 0xFF);
    agg::rendering_buffer buffer(aggMemory.data(), W, H, W * 4);
    agg::pixfmt_bgra32 format(buffer);  // straight alpha, the canvas's pixel layout
    agg::renderer_base<agg::pixfmt_bgra32> base(format);
    agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_bgra32>> solid(base);
    solid.color(agg::rgba8((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, colour >> 24));
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;

    bench::runPaired(
        state,
        [&] {
            for (const TcoPointArray& line : world) ours.dib.polyline(line);
            benchmark::DoNotOptimize(ours.dib.pixels);
        },
        [&] {
            for (const TcoPointArray& line : lines) {
                agg::path_storage path;
                path.move_to(line[0].x, line[0].y);
                for (size_t k = 1; k < line.size(); ++k) path.line_to(line[k].x, line[k].y);
                agg::conv_stroke<agg::path_storage> stroke(path);
                stroke.width(width);
                stroke.line_join(agg::round_join);
                stroke.line_cap(agg::butt_cap);
                rasterizer.reset();
                rasterizer.add_path(stroke);
                agg::render_scanlines(rasterizer, scanline, solid);
            }
            benchmark::DoNotOptimize(aggMemory.data());
        },
        double(world.size()));
}

// range(0): the stroke width's index.
void BM_Strokes50_vsAgg(benchmark::State& state) {
    const double width = strokeWidths[state.range(0)];
    runStrokesBesideAgg(state, strokeLines(), width, strokeColour);
    state.SetLabel("width " + std::to_string(width).substr(0, 4));
}
BENCHMARK(BM_Strokes50_vsAgg)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// 1,000 random walks of 20 points (steps up to 40 pixels each way) across the whole canvas,
// 5 pixels wide, black at 50 %: many short lines with joins, as a chart or a map draws them.
const std::vector<TcoPointArray>& walkLines() {
    static const std::vector<TcoPointArray> lines = [] {
        std::vector<TcoPointArray> all;
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> px(0.0, W), py(0.0, H), step(-40.0, 40.0);
        for (int i = 0; i < 1000; ++i) {
            TcoPointArray pts;
            TcoP p{px(rng), py(rng)};
            for (int k = 0; k < 20; ++k) {
                pts.push_back(p);
                p.x = std::clamp(p.x + step(rng), 0.0, double(W));
                p.y = std::clamp(p.y + step(rng), 0.0, double(H));
            }
            all.push_back(pts);
        }
        return all;
    }();
    return lines;
}

void BM_Walks1000_vsAgg(benchmark::State& state) {
    runStrokesBesideAgg(state, walkLines(), 5, 0x80000000);  // black at 50 %
}
BENCHMARK(BM_Walks1000_vsAgg)->Unit(benchmark::kMillisecond);

// ---- 10,000 small triangles ----------------------------------------------------------------

// Triangles of 2 to 16 pixels a side at random places, in random colours at 40 to 90 % opacity:
// the spans are a few pixels long, as in meshes, markers and glyph-sized shapes.
struct Ttriangle {
    float x[3], y[3];
    Tcolor32 colour;
};

const std::vector<Ttriangle>& smallTriangles() {
    static const std::vector<Ttriangle> all = [] {
        std::vector<Ttriangle> t;
        std::mt19937 rng(13);
        std::uniform_real_distribution<float> px(0.0f, W - 20.0f), py(0.0f, H - 20.0f), side(2.0f, 16.0f);
        for (int i = 0; i < 10000; ++i) {
            const float x = px(rng), y = py(rng);
            Ttriangle tri{{x, x + side(rng), x + side(rng) * 0.5f}, {y, y + side(rng) * 0.3f, y + side(rng)}, 0};
            tri.colour = (0x66u + rng() % 0x80u) << 24 | (rng() & 0xFFFFFFu);
            t.push_back(tri);
        }
        return t;
    }();
    return all;
}

void ourTriangles(TdibPixels& dib, TPolygonRenderer32& renderer, TfloatPolyPolygon& one) {
    for (const Ttriangle& t : smallTriangles()) {
        one[0] = {{t.x[0], t.y[0]}, {t.x[1], t.y[1]}, {t.x[2], t.y[2]}};
        renderer.setColor(t.colour);
        renderer.render(one);
    }
    benchmark::DoNotOptimize(dib.pixels);
}

template <class Peer>
void trianglesPair(benchmark::State& state, Peer&& peer) {
    TourCanvas ours;
    TdibPixels& dib = ours.dib.dibPixels();
    TPolygonRenderer32 renderer(dib);
    renderer.setFillMode(TPolygonRenderer32::fmNonZero);
    TfloatPolyPolygon one(1);
    bench::runPaired(
        state, [&] { ourTriangles(dib, renderer, one); }, peer, double(smallTriangles().size()));
}

void BM_SmallTriangles_vsAgg(benchmark::State& state) {
    std::vector<uint8_t> memory(size_t(W) * H * 4, 0xFF);
    agg::rendering_buffer buffer(memory.data(), W, H, W * 4);
    agg::pixfmt_bgra32 format(buffer);
    agg::renderer_base<agg::pixfmt_bgra32> base(format);
    agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_bgra32>> solid(base);
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    trianglesPair(state, [&] {
        for (const Ttriangle& t : smallTriangles()) {
            rasterizer.reset();
            rasterizer.move_to_d(t.x[0], t.y[0]);
            rasterizer.line_to_d(t.x[1], t.y[1]);
            rasterizer.line_to_d(t.x[2], t.y[2]);
            const Tcolor32 c = t.colour;
            solid.color(agg::rgba8((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24));
            agg::render_scanlines(rasterizer, scanline, solid);
        }
        benchmark::DoNotOptimize(memory.data());
    });
}
BENCHMARK(BM_SmallTriangles_vsAgg)->Unit(benchmark::kMillisecond);

void BM_SmallTriangles_vsPixman(benchmark::State& state) {
    TpixmanCanvas pixman;
    trianglesPair(state, [&] {
        for (const Ttriangle& t : smallTriangles()) {
            const Tcolor32 c = t.colour;
            // pixman's solid colours are premultiplied.
            const auto channel = [&](int shift) { return uint16_t(((c >> shift) & 0xFF) * (c >> 24) * 257 / 255); };
            const pixman_color_t colour{channel(16), channel(8), channel(0), uint16_t((c >> 24) * 257)};
            pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
            pixman_triangle_t tri{{pixman_double_to_fixed(t.x[0]), pixman_double_to_fixed(t.y[0])},
                                  {pixman_double_to_fixed(t.x[1]), pixman_double_to_fixed(t.y[1])},
                                  {pixman_double_to_fixed(t.x[2]), pixman_double_to_fixed(t.y[2])}};
            pixman_composite_triangles(PIXMAN_OP_OVER, solid, pixman.image, PIXMAN_a8, 0, 0, 0, 0, 1, &tri);
            pixman_image_unref(solid);
        }
        benchmark::DoNotOptimize(pixman.memory.data());
    });
}
BENCHMARK(BM_SmallTriangles_vsPixman)->Unit(benchmark::kMillisecond);

void BM_SmallTriangles_vsCairo(benchmark::State& state) {
    TcairoCanvas cairo;
    trianglesPair(state, [&] {
        for (const Ttriangle& t : smallTriangles()) {
            const Tcolor32 c = t.colour;
            cairo_set_source_rgba(cairo.cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                  (c >> 24) / 255.0);
            cairo_move_to(cairo.cr, t.x[0], t.y[0]);
            cairo_line_to(cairo.cr, t.x[1], t.y[1]);
            cairo_line_to(cairo.cr, t.x[2], t.y[2]);
            cairo_close_path(cairo.cr);
            cairo_fill(cairo.cr);
        }
        cairo.done();
    });
}
BENCHMARK(BM_SmallTriangles_vsCairo)->Unit(benchmark::kMillisecond);

// A formula as the equation editor records it: a root over a fraction, (x² + 1) / y, in a frame
// of 100 × 40 pixels.
TMetafile& formulaPicture() {
    static TMetafile picture = [] {
        TMetafile m;
        m.setFrameWidth(2646);  // 100 × 40 pixels at 96 per inch, in 0.01 mm
        m.setFrameHeight(1058);
        TMetafileCanvas canvas(m, nullptr);
        DeviceContext& dc = canvas.handle();
        dc.setBkMode(bkTransparent);
        LogFont font;
        font.height = -16;
        font.italic = true;
        dc.selectFont(font);
        dc.textOut(30, 1, 0, nullptr, u"x", 1);
        dc.textOut(58, 12, 0, nullptr, u"y", 1);
        font.italic = false;
        dc.textOut(50, 1, 0, nullptr, u"+ 1", 3);
        font.height = -10;
        dc.selectFont(font);
        dc.textOut(40, 0, 0, nullptr, u"2", 1);
        dc.selectPen(Pen{penSolid, 1, 0xFF000000});
        dc.moveTo(26, 19);
        dc.lineTo(96, 19);
        const TPoint root[4] = {{4, 24}, {10, 22}, {16, 38}, {24, 1}};
        dc.polyline(root, 4);
        dc.lineTo(98, 1);
        return m;
    }();
    return picture;
}

void BM_Formula_vsCairo(benchmark::State& state) {
    TourCanvas ours;
    TMetafile& formula = formulaPicture();
    TcairoCanvas cairo;
    cairo_select_font_face(cairo.cr, "Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cairo.cr, 0, 0, 0);
    cairo_set_line_width(cairo.cr, 1);
    const double x0 = 900, y0 = 500;  // top-left, y downward
    bench::runPaired(
        state,
        [&] {
            ours.dib.drawMetafile(formula, TcoRect{x0, H - y0, x0 + 100, H - y0 - 40});
            benchmark::DoNotOptimize(ours.dib.pixels);
        },
        [&] {
            cairo_t* cr = cairo.cr;
            cairo_set_font_size(cr, 16);
            cairo_move_to(cr, x0 + 30, y0 + 14);
            cairo_show_text(cr, "x");
            cairo_move_to(cr, x0 + 58, y0 + 26);
            cairo_show_text(cr, "y");
            cairo_move_to(cr, x0 + 50, y0 + 14);
            cairo_show_text(cr, "+ 1");
            cairo_set_font_size(cr, 10);
            cairo_move_to(cr, x0 + 40, y0 + 8);
            cairo_show_text(cr, "2");
            cairo_move_to(cr, x0 + 26, y0 + 19.5);
            cairo_line_to(cr, x0 + 96, y0 + 19.5);
            cairo_move_to(cr, x0 + 4, y0 + 24.5);
            cairo_line_to(cr, x0 + 10, y0 + 22.5);
            cairo_line_to(cr, x0 + 16, y0 + 38.5);
            cairo_line_to(cr, x0 + 24, y0 + 1.5);
            cairo_line_to(cr, x0 + 98, y0 + 1.5);
            cairo_stroke(cr);
            cairo.done();
        });
}
BENCHMARK(BM_Formula_vsCairo)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
