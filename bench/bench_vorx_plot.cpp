// A 3D plot as the main program's 3D view dialog shows it: a 200 x 200 sampled surface with its
// u and v lines, a curve and the model box, painted at 800 x 600 on llvmpipe through the dialog's
// paint export into a picture record. The floor beside it: a bare glDrawElements of the surface's
// vertex and index buffers with a trivial shader, in a context of the same kind, read back and
// copied onto a picture the same way. Also one whole background export, the opening of its
// context included.
#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchPairs.h"
#include "vorx/api/view/qorTileContext.h"
#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxOffscreenExports.h"
#include "vorx/api/vorxSurfaceLook.h"
#include "vorx/api/vorxWindowHandlers.h"
#include "vorx/base/vorxApi.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/mesaFolder.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"

using namespace vorx;

namespace {

constexpr int plotWidth = 800, plotHeight = 600, samples = 200;

// The sampled surface z = sin(3x) cos(2y) / 2 over [-1, 1]^2, its normals and (u, v), and a helix.
struct PlotData {
    std::vector<TVector3Double> points;
    std::vector<TVector3Single> normals;
    std::vector<tuv> uv;
    std::vector<int32_t> indices;
    std::vector<TVector3Double> curve;
    PlotData() {
        for (int j = 0; j < samples; ++j)
            for (int i = 0; i < samples; ++i) {
                const double x = -1 + 2.0 * i / (samples - 1), y = -1 + 2.0 * j / (samples - 1);
                points.push_back({x, y, std::sin(3 * x) * std::cos(2 * y) / 2});
                const double dx = 1.5 * std::cos(3 * x) * std::cos(2 * y), dy = -std::sin(3 * x) * std::sin(2 * y);
                const double l = std::sqrt(dx * dx + dy * dy + 1);
                normals.push_back({float(-dx / l), float(-dy / l), float(1 / l)});
                uv.push_back({float(i) / (samples - 1), float(j) / (samples - 1)});
            }
        for (int j = 0; j + 1 < samples; ++j)
            for (int i = 0; i + 1 < samples; ++i) {
                const int32_t a = j * samples + i, b = a + 1, c = a + samples + 1, d = a + samples;
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
        for (int k = 0; k < 400; ++k) {
            const double t = k / 399.0;
            curve.push_back({0.8 * std::cos(12 * t), 0.8 * std::sin(12 * t), -1 + 2 * t});
        }
    }
};

const PlotData& plotData() {
    static const PlotData data;
    return data;
}

TShapeNode* plotSurface(bool lines) {
    const PlotData& d = plotData();
    TSurfRec rec{};
    const double box[6] = {-1, -1, -1, 1, 1, 1};
    std::memcpy(rec.bbox, box, sizeof box);
    const TSurfaceLook look = defaultLook(1, lines);
    std::memcpy(&rec.frontColor, &look, sizeof look);
    auto indices = std::make_unique<TLongIntList>();
    for (int32_t i : d.indices) indices->add(i);
    auto points = std::make_unique<TVector3DoubleList>();
    auto uv = std::make_unique<tuvList>();
    auto normals = std::make_unique<TVector3SingleList>();
    for (size_t i = 0; i < d.points.size(); ++i) {
        points->add(d.points[i]);
        uv->add(d.uv[i]);
        normals->add(d.normals[i]);
    }
    return createMathShape(
        std::make_unique<tuvSurfRef>(rec, std::move(indices), std::move(points), std::move(uv), std::move(normals)), false);
}

TShapeNode* plotCurve() {
    TCurveRec rec{};
    const double box[6] = {-1, -1, -1, 1, 1, 1};
    std::memcpy(rec.bbox, box, sizeof box);
    rec.lineWidth = 0.03f;
    rec.color[0] = 1, rec.color[1] = 0.4f;
    auto counts = std::make_unique<TLongIntList>();
    counts->add(int32_t(plotData().curve.size()));
    auto points = std::make_unique<TVector3DoubleList>();
    for (const TVector3Double& p : plotData().curve) points->add(p);
    return createMathShape(std::make_unique<tdim3CurveRef>(rec, std::move(counts), std::move(points)), false);
}

const TVector3Single plotEye{2.6f, -3.2f, 2.4f};

// What the plot shows: the usual look is the surface with its u and v lines in the grid box.
struct PlotParts {
    bool lines = true;
    bool box = true;
    bool curve = true;
};

// The plot in the window's scene manager, seen from above a corner, z up. As in the program's
// scene, the plotted shapes come first and the model box after them.
std::unique_ptr<TqorScene> showPlot(TOffscreenWindow& window, PlotParts parts = {}) {
    auto* root = new TGroupNode("", "");
    auto* light = new TDirectionalLightNode("", "");
    light->fdDirection->setValue({-0.3f, 0.5f, -1});
    root->addChild(light);
    root->addChild(plotSurface(parts.lines));
    if (parts.curve) root->addChild(plotCurve());
    if (parts.box) {
        auto* box = tbboxNode::create("refBox0");
        TBox3DDouble dataBox;
        dataBox[0] = {-1, -1, -1};
        dataBox[1] = {1, 1, 1};
        box->setBox(dataBox, defaultBoxColors);
        root->addChild(box);
    }
    auto scene = std::make_unique<TqorScene>();
    scene->load(root, true, false);
    TtiledSceneManager* sm = window.sceneManager;
    sm->Items()->addChild(scene.get());
    sm->SetPrimaryScene(scene.get());
    sm->RequireCamera()->setView(plotEye, vector3(-plotEye[0], -plotEye[1], -plotEye[2]), vector3(0, 0, 1), true);
    return scene;
}

struct PictureRecord {
    PictureRecord() : bytes(size_t(plotWidth) * plotHeight * 4) { record = {bytes.data(), plotWidth, plotHeight, plotWidth * 4}; }
    std::vector<uint8_t> bytes;
    TvorxPicture record;
};

// The floor: its own context of the window's kind (4 samples, 24-bit depth) on the window's
// display, the surface's vertex and index buffers, one flat-coloured glDrawElements.
class FloorDraw {
public:
    // mvp: the plot window's projection times its camera matrix, so both draw the same pixels.
    FloorDraw(EGLDisplay display, const TMatrix4Single& mvp) : display_(display) {
        TEGLEntryPoints& e = egl();
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                     EGL_SAMPLE_BUFFERS, 1, EGL_SAMPLES, 4, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!e.eglChooseConfig(display_, attributes, &config, 1, &count) || count < 1) return;
        const EGLint size[] = {EGL_WIDTH, plotWidth, EGL_HEIGHT, plotHeight, EGL_NONE};
        surface_ = e.eglCreatePbufferSurface(display_, config, size);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = e.eglCreateContext(display_, config, EGL_NO_CONTEXT, version);
        if (surface_ == EGL_NO_SURFACE || context_ == EGL_NO_CONTEXT || !makeCurrent()) return;
        TGLESEntryPoints& g = gles();
        const char* vs = "attribute vec3 position; uniform mat4 mvp; void main() { gl_Position = mvp * vec4(position, 1.0); }";
        const char* fs = "precision mediump float; void main() { gl_FragColor = vec4(0.3, 0.6, 0.9, 1.0); }";
        program_ = g.glCreateProgram();
        for (auto [kind, text] : {std::pair{GLenum(GL_VERTEX_SHADER), vs}, std::pair{GLenum(GL_FRAGMENT_SHADER), fs}}) {
            const GLuint shader = g.glCreateShader(kind);
            g.glShaderSource(shader, 1, &text, nullptr);
            g.glCompileShader(shader);
            g.glAttachShader(program_, shader);
        }
        g.glBindAttribLocation(program_, 0, "position");
        g.glLinkProgram(program_);
        const PlotData& d = plotData();
        std::vector<float> vertices;
        for (const TVector3Double& p : d.points) vertices.insert(vertices.end(), {float(p[0]), float(p[1]), float(p[2])});
        std::vector<uint16_t> indices(d.indices.begin(), d.indices.end());
        indexCount_ = GLsizei(indices.size());
        GLuint buffers[2];
        g.glGenBuffers(2, buffers);
        g.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        g.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        g.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        g.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        g.glUseProgram(program_);
        g.glEnableVertexAttribArray(0);
        g.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        g.glUniformMatrix4fv(g.glGetUniformLocation(program_, "mvp"), 1, GL_FALSE, reinterpret_cast<const float*>(&mvp));
        g.glEnable(GL_DEPTH_TEST);
        g.glViewport(0, 0, plotWidth, plotHeight);
        ok_ = g.glGetError() == GL_NO_ERROR;
    }
    ~FloorDraw() {
        TEGLEntryPoints& e = egl();
        e.eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) e.eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) e.eglDestroySurface(display_, surface_);
        qorApplication().currentWindow = nullptr;
    }
    bool ok() const { return ok_; }

    void frame(TvorxPicture& picture, std::vector<uint8_t>& tile) {
        makeCurrent();
        TGLESEntryPoints& g = gles();
        g.glClearColor(0, 0, 0, 1);
        g.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g.glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
        g.glFlush();
        ReadPixels(0, 0, plotWidth, plotHeight, tile.data());
        // Rows come bottom up; the picture's run top down.
        const size_t row = size_t(plotWidth) * 4;
        for (int y = 0; y < plotHeight / 2; ++y)
            std::swap_ranges(tile.begin() + ptrdiff_t(y * row), tile.begin() + ptrdiff_t((y + 1) * row),
                             tile.begin() + ptrdiff_t((plotHeight - 1 - y) * row));
        copyStripToPicture(&picture, 0, tile.data(), plotWidth, plotHeight);
        // The window makes its own context current again on its next paint.
        qorApplication().currentWindow = nullptr;
    }

private:
    bool makeCurrent() { return egl().eglMakeCurrent(display_, surface_, surface_, context_); }
    EGLDisplay display_;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint program_ = 0;
    GLsizei indexCount_ = 0;
    bool ok_ = false;
};

bool loadMesa() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setGlesLibFolder(-1, nullptr, -1);
    setGlesLibFolder(0, vorxtest::mesaFolder().c_str(), 0);
    installGeometryNodes();
    installSceneEventHandler();  // as libvorx.so does when it loads
    return true;
}

void BM_PlotPaintedInTheDialog(benchmark::State& state) {
    static const bool loaded = loadMesa();
    (void)loaded;
    const vorxHandle handle = dlgOffWnd_create(false);
    if (!handle || offWnd_openForExport(handle, plotWidth, plotHeight) != 0) {
        state.SkipWithError("no GL ES window");
        return;
    }
    TOffscreenWindow* window = nullptr;
    checkHandle(handle, window);
    std::unique_ptr<TqorScene> scene = showPlot(*window);
    PictureRecord painted, floorPicture;
    dlgOffWnd_onPaint(handle, &painted.record);  // resources prepared once, as in the dialog
    {
        TCamera* camera = window->sceneManager->RequireCamera();
        FloorDraw floor(window->eglDisplay(), camera->projectionMatrix * camera->getMatrix());
        if (!floor.ok()) {
            state.SkipWithError("no floor context");
        } else {
            std::vector<uint8_t> tile(size_t(plotWidth) * plotHeight * 4);
            floor.frame(floorPicture.record, tile);
            trevix::bench::runPaired(
                state, [&] { dlgOffWnd_onPaint(handle, &painted.record); },
                [&] { floor.frame(floorPicture.record, tile); });
            const double ours = state.counters["ours_us"], peer = state.counters["peer_us"];
            state.counters["fps"] = ours > 0 ? 1e6 / ours : 0;
            state.counters["floor_fps"] = peer > 0 ? 1e6 / peer : 0;
        }
    }
    offWnd_destroy(handle);
}

// CPU time so far of the calling thread and of all the process's other threads (llvmpipe's
// rasterising workers), in ms. On a loaded machine these hold better than the wall-clock times and
// tell the vertex and set-up work of the calling thread from the fragment work of the workers.
struct ThreadTimes {
    double caller = 0, workers = 0;
};
ThreadTimes threadTimes() {
    ThreadTimes t;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return t;
    const std::string self = std::to_string(gettid());
    while (const dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/schedstat");
        double ns = 0;
        in >> ns;
        (self == e->d_name ? t.caller : t.workers) += ns * 1e-6;
    }
    closedir(tasks);
    return t;
}

// The usual look (the surface with its u and v lines, in the grid box) beside the plain lit
// surface: two scenes in one dialog window, the other one hidden while each is painted. Besides
// the wall-clock ratio, the CPU time per frame of the painting thread and of the workers.
void BM_PlotUsualLookVsLitSurface(benchmark::State& state) {
    static const bool loaded = loadMesa();
    (void)loaded;
    const vorxHandle handle = dlgOffWnd_create(false);
    TOffscreenWindow* window = nullptr;
    checkHandle(handle, window);
    if (!window || offWnd_openForExport(handle, plotWidth, plotHeight) != 0) {
        state.SkipWithError("no GL ES window");
    } else {
        std::unique_ptr<TqorScene> lit = showPlot(*window, {false, false, false});
        std::unique_ptr<TqorScene> usual = showPlot(*window, {true, true, false});
        PictureRecord picture;
        auto paint = [&](TqorScene& shown, TqorScene& hidden) {
            hidden.exists = false;
            shown.exists = true;
            dlgOffWnd_onPaint(handle, &picture.record);
        };
        paint(*usual, *lit);
        paint(*lit, *usual);
        ThreadTimes usualCpu, litCpu;
        auto timed = [](ThreadTimes& sum, auto&& work) {
            const ThreadTimes before = threadTimes();
            work();
            const ThreadTimes after = threadTimes();
            sum.caller += after.caller - before.caller;
            sum.workers += after.workers - before.workers;
        };
        trevix::bench::runPaired(
            state, [&] { timed(usualCpu, [&] { paint(*usual, *lit); }); },
            [&] { timed(litCpu, [&] { paint(*lit, *usual); }); });
        const double frames = double(state.iterations());
        state.counters["ours_caller_ms"] = usualCpu.caller / frames;
        state.counters["ours_workers_ms"] = usualCpu.workers / frames;
        state.counters["peer_caller_ms"] = litCpu.caller / frames;
        state.counters["peer_workers_ms"] = litCpu.workers / frames;
        window->sceneManager->Items()->removeChild(lit.get());
    }
    offWnd_destroy(handle);
}

// One whole picture for an export: a fresh context opened, the plot drawn and read back, the
// export box kept, the context closed.
void BM_PlotBackgroundExport(benchmark::State& state) {
    static const bool loaded = loadMesa();
    (void)loaded;
    const vorxHandle handle = offWnd_create();
    if (!handle) {
        state.SkipWithError("no GL ES library");
        return;
    }
    TOffscreenWindow* window = nullptr;
    checkHandle(handle, window);
    std::unique_ptr<TqorScene> scene = showPlot(*window);
    PictureRecord picture;
    for (auto _ : state) offWnd_bgExportToCanvas(handle, &picture.record, plotWidth, plotHeight);
    offWnd_destroy(handle);
}

}  // namespace

BENCHMARK(BM_PlotPaintedInTheDialog)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PlotUsualLookVsLitSurface)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PlotBackgroundExport)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
