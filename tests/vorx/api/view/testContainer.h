// A container without a window: the tests set its size, pointer, keys and buttons, and read back the
// cursor it was given.
#pragma once

#include "vorx/api/view/qorUIControls.h"

namespace vorx::test {

class TTestContainer : public TUIContainer {
public:
    void SetInternalCursor(uint8_t value) override { cursor = value; }
    TVector2Single MousePosition() override { return mouse; }
    void SetMousePosition(const TVector2Single& value) override { mouse = value; }
    TTouch Touches(int32_t) override { return {0, mouse}; }
    void EventRender() override {}
    void Invalidate() override { ++invalidations; }
    bool GLInitialized() override { return glReady; }
    int32_t Width() override { return width; }
    int32_t Height() override { return height; }
    TRectangle Rect() override { return rectangle(0, 0, uint32_t(width), uint32_t(height)); }
    float Dpi() override { return dpi; }
    TMouseButtons MousePressed() override { return buttons; }
    bool MayHidePointer() override { return mayHide; }
    const TKeysPressed* KeysPressed() override { return &keys; }
    float FrameSecondsPassed() override { return frameSeconds; }
    int32_t TouchesCount() override { return 1; }

    void keyDown(TKey key, char c = 0) { keys.keyDown(key, c); }

    int32_t width = 200, height = 100;
    bool glReady = true;
    bool mayHide = true;
    float dpi = 100;
    float frameSeconds = 0.02f;
    TVector2Single mouse{};
    TMouseButtons buttons = 0;
    TKeysPressed keys;
    uint8_t cursor = 255;
    int32_t invalidations = 0;
};

}  // namespace vorx::test
