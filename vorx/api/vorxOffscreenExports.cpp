#include "vorx/api/vorxOffscreenExports.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "vorx/api/qorGdiCanvas.h"
#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxWindowHandlers.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/qorScene.h"

namespace vorx {

namespace {

TVector2Single offscreenPosition(const TOffscreenWindow& window, int32_t x, int32_t y) {
    // In doubles: x and y come from outside and may be anything an int32 holds.
    return {{float(double(x)), float(double(window.height()) - 1.0 - double(y))}};
}

bool offscreenButton(uint8_t button, TMouseButton& result) {
    if (button > mbRight) return false;
    result = TMouseButton(button);
    return true;
}

}  // namespace

std::unique_ptr<TOffscreenWindow> createExportOffscreenWindow(uint8_t paintMode) {
    if (!loadGlesLibraries()) return nullptr;
    auto window = std::make_unique<TOffscreenWindow>();
    window->paintMode = paintMode;
    window->tileWidth = vorxApi().prefTileWidth;
    setOffscreenRenderHandler(*window);
    return window;
}

void offscreenMouseDown(TOffscreenWindow& window, uint8_t button, int32_t x, int32_t y) {
    TMouseButton b;
    if (offscreenButton(button, b)) window.DoMouseDown(offscreenPosition(window, x, y), b, 0);
}

void offscreenMouseUp(TOffscreenWindow& window, uint8_t button, int32_t x, int32_t y) {
    TMouseButton b;
    if (offscreenButton(button, b)) window.DoMouseUp(offscreenPosition(window, x, y), b, true, 0);
}

void offscreenMouseMove(TOffscreenWindow& window, int32_t x, int32_t y) {
    window.DoMotion(MotionEventOf(window.mousePosition, offscreenPosition(window, x, y), window.mousePressed, 0));
}

void offscreenMouseWheel(TOffscreenWindow& window, int32_t delta) {
    window.DoMouseWheel(float(delta) / 120.0f, true);
}

void offscreenKeyDown(TOffscreenWindow& window, uint16_t key) {
    if (key != K_Shift || window.keysPressed().isKeyDown(K_Shift)) return;
    window.keysPressed().keyDown(K_Shift, 0);
}

void offscreenKeyUp(TOffscreenWindow& window, uint16_t key) {
    if (key != K_Shift || !window.keysPressed().isKeyDown(K_Shift)) return;
    window.keysPressed().keyUp(K_Shift);
}

void drawExportBoxLabels(const TExportBox& box, TvorxPicture* dc, int32_t width, int32_t height) {
    const int32_t h = height == INT32_MIN ? INT32_MAX : std::abs(height);
    TgdiCanvas& canvas = gdiCanvas();
    canvas.Attach(dc);
    drawAxisLabels(box, canvas, width, h);
    canvas.ReleasePen();
}

}  // namespace vorx
