// Stand-ins for what the doc's page, note and view operations meet outside the model: a shape
// that paints its box, a link that visits link searches, the note editor, and doc windows with
// their views, which record what the doc asks of them.
#pragma once

#include "modelTestSupport.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxLinkSearch.h"
#include "trevix/model/vxNoteEditor.h"

#include <memory>
#include <string>
#include <vector>

namespace trevix::testing {

// A shape that fills its box with its colour.
class TpaintedShape : public TtestShape {
public:
    int32_t u_classid() override { return classId::ellipse; }
    std::unique_ptr<Tdim> u_createCopy() override { return copyAs<TpaintedShape>(); }
    void u_draw(TvxCanvas& canvas) override {
        canvas.setFillColor(static_cast<Tcolor32>(color));
        canvas.fillRect(boundsRect());
    }
};

inline TpaintedShape* addPainted(TCSystem& doc, double left, double top, double width, double height, Tcolor32 color) {
    auto* shape = new TpaintedShape();
    withBox(*shape, left, top, width, height);
    shape->color = static_cast<int32_t>(color);
    doc.addObject(shape);
    return shape;
}

// A link that hands itself to link searches and can forget its target.
class TsearchedLink : public TtestLink {
public:
    void visitBy(TObject& search) override {
        if (auto* s = dynamic_cast<TlinkSearch*>(&search)) s->visit(*this);
    }
    void clearTarget() override { target.clear(); }
    std::unique_ptr<TobjPart> clonePart(TObject*) const override {
        auto c = std::make_unique<TsearchedLink>();
        c->target = target;
        return c;
    }
};

// The note editor: items and one font per style.
class TtestNoteEditor : public TnoteEditor {
public:
    std::vector<Titem> items;
    std::vector<std::unique_ptr<TvxFont>> fonts;
    std::string defaultName;
    bool readOnly = false;
    bool modified = true;
    bool formatted = false;

    TtestNoteEditor() { fonts.push_back(std::make_unique<TvxFont>()); }

    // A text item in a style; a paragraph begins unless it continues.
    void type(const std::u16string& text, int32_t style = 0, bool continues = false) {
        items.push_back({style, 0, continues, text});
    }
    int32_t fontStyle(const TvxFont& font) {
        fonts.push_back(font.clone());
        return static_cast<int32_t>(fonts.size() - 1);
    }

    int32_t itemCount() const override { return static_cast<int32_t>(items.size()); }
    Titem item(int32_t i) const override { return items[static_cast<size_t>(i)]; }
    int32_t styleCount() const override { return static_cast<int32_t>(fonts.size()); }
    const TvxFont* styleFont(int32_t style) const override {
        return style >= 0 && style < styleCount() ? fonts[static_cast<size_t>(style)].get() : nullptr;
    }
    void clear() override { items.clear(); }
    void applyDefaults(const std::string& fontName, double) override { defaultName = fontName; }
    void resetStyles() override { fonts.resize(1); }
    void setStyleFont(int32_t style, const TvxFont& font) override { fonts[static_cast<size_t>(style)] = font.clone(); }
    int32_t addStyle(const TvxFont& font) override { return fontStyle(font); }
    // Text goes in as the editor would hold it: CR LF begins a new paragraph item.
    void addText(const std::u16string& text, int32_t style) override {
        size_t start = 0;
        bool continues = !items.empty();
        for (;;) {
            const size_t end = text.find(u"\r\n", start);
            const std::u16string piece = text.substr(start, end == std::u16string::npos ? end : end - start);
            if (!piece.empty() || end != std::u16string::npos) items.push_back({style, 0, continues, piece});
            if (end == std::u16string::npos) break;
            start = end + 2;
            continues = false;
        }
    }
    void format() override { formatted = true; }
    void setReadOnly(bool b) override { readOnly = b; }
    void clearModified() override { modified = false; }
};

class TtestWindow;

// A view that records what it is asked.
class TtestView : public TfocView {
public:
    explicit TtestView(TtestWindow* window) : window(window), signal(nullptr) {}
    TtestWindow* window;
    TSL signal;
    std::vector<std::string> calls;
    TcoRect visible{};
    double zoom = 0;

    TfocWindow* focWindow() const override;
    TCSystem* shownContainer() const override { return nullptr; }
    void takeRepaintFlagsFrom(TCSystem&) override {}
    void repaint() override { calls.push_back("repaint"); }
    void invalidate() override { calls.push_back("invalidate"); }
    TcoRect visibleWorldRect() const override { return visible; }
    TSL* viewSignal() override { return &signal; }
    void applyViewCfg(const TvxViewCfg& cfg) override {
        calls.push_back("viewCfg");
        cfgPoint = {cfg.scrollX, cfg.scrollY};
    }
    TcoP cfgPoint{};  // the scroll point of the last configuration applied
    TcoP scrolledTo{};
    void setZoom(double z) override { zoom = z; }
    void focus() override { calls.push_back("focus"); }
    void scrollIntoView(T2obj&) override { calls.push_back("scrollIntoView"); }
    void scrollTo(const TcoP& p) override {
        calls.push_back("scrollTo");
        scrolledTo = p;
    }
    void setDisplayOption(bool on) override { calls.push_back(on ? "select all pages" : "unselect all pages"); }
    void deferOperation(TviewOperation op) override { calls.push_back("defer " + std::to_string(int(op))); }
    void openNoteWindow() override { calls.push_back("noteWindow"); }
    void releaseConnectorButton() override { calls.push_back("releaseConnector"); }
    std::unique_ptr<TobjPopup> openBackgroundMenu(Tvac&) override {
        calls.push_back("menu");
        auto popup = std::make_unique<TobjPopup>();
        popup->menuShown = true;
        return popup;
    }
    void showInformation(const std::string& text) override { calls.push_back("info " + text); }
    // The menu an object asks for in its present mode.
    std::unique_ptr<TobjPopup> openObjectMenu(T2obj& owner, int32_t) override {
        calls.push_back("object menu " + std::to_string(owner.mode));
        auto popup = std::make_unique<TobjPopup>();
        popup->menuShown = true;
        return popup;
    }
    std::unique_ptr<TobjPopup> openDimensionMenu(TfocDimer&) override {
        calls.push_back("dimension menu");
        auto popup = std::make_unique<TobjPopup>();
        popup->menuShown = true;
        return popup;
    }
};

class TtestWindow : public TfocWindow {
public:
    explicit TtestWindow(int32_t slot) : slotNumber(slot), master(this), note(this) {}
    int32_t slotNumber;
    Tfocus* doc = nullptr;
    Tfocus* notes = nullptr;
    TtestView master;
    TtestView note;
    std::u16string caption;
    bool previewing = false;
    TnoteEditor* editor = nullptr;
    bool editorChanged = false;
    std::vector<std::u16string> status;

    void showStatus(const std::u16string& text, Tcolor32, int32_t) override { status.push_back(text); }
    void clearStatus() override {}
    void clearStatusOf(int32_t) override {}
    bool inPrintPreview() const override { return previewing; }
    std::function<void(int32_t)> historyStep(int32_t) override { return {}; }
    int32_t slot() const override { return slotNumber; }
    Tfocus* masterDoc() const override { return doc; }
    void setMasterDoc(Tfocus* d) override { doc = d; }
    Tfocus* noteDoc() const override { return notes; }
    void setNoteDoc(Tfocus* d) override { notes = d; }
    TfocView* masterView() const override { return const_cast<TtestView*>(&master); }
    TfocView* noteView() const override { return const_cast<TtestView*>(&note); }
    void setCaption(const std::u16string& c) override { caption = c; }
    void forgetViewState() override { ++viewStatesForgotten; }
    int32_t viewStatesForgotten = 0;
    void chooseNotePaneLayout(int32_t, bool) override {}
    TnoteEditor* noteEditor() const override { return editor; }
    bool noteEditorChanged() const override { return editorChanged; }
    bool noteWindowOpen() const override { return false; }
    void closeNoteWindow() override {}
    void takeNoteFromWindow() override {}
    void refreshNotePane() override {}
    void showEmbDocDialog() override { ++mainTextEditorOpenings; }
    int32_t mainTextEditorOpenings = 0;
};

inline TfocWindow* TtestView::focWindow() const { return window; }

// Up to four windows; installed while it lives.
class TtestWindows : public TfocWindows {
public:
    std::vector<std::unique_ptr<TtestWindow>> windows;
    TtestWindow* current = nullptr;

    TtestWindows() { setFocWindows(this); }
    ~TtestWindows() override { setFocWindows(nullptr); }
    TtestWindow& add(int32_t slot) {
        windows.push_back(std::make_unique<TtestWindow>(slot));
        if (!current) current = windows.back().get();
        return *windows.back();
    }
    TfocWindow* currentWindow() const override { return current; }
    int32_t windowCount() const override { return static_cast<int32_t>(windows.size()); }
    TfocWindow* windowAt(int32_t i) const override { return windows[static_cast<size_t>(i)].get(); }
    TfocWindow* windowOfSlot(int32_t slot, bool create) override {
        for (auto& w : windows)
            if (w->slotNumber == slot) return w.get();
        return create ? &add(slot) : nullptr;
    }
};

}  // namespace trevix::testing
