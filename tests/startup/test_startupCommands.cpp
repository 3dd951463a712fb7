// Every command a menu offers reaches a handler that takes it. The program starts as it starts;
// the window's menus and the links bar's are built as they build them and each entry is run
// through the window's or the bar's dispatch,
// whose answer tells whether a handler took it. The menus of every kind of object that the insert
// dialog makes are built as their popups build them, and each entry goes, on a new object in a new
// doc, to the object as the popup sends a chosen entry; the menus that their objects keep while
// they show (the canvas's, the edited text's, the mouse frame's) are opened by the object and
// clicked through its own popup. An entry that no handler of the object's kind takes marks the
// view's signal as fallen through. The dialogs the commands open are cancelled as they come.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "e2e/e2eProgram.h"
#include "trevix/canvas/ui/vxWinScreen.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/dialogs/vxInsertObj.h"
#include "trevix/dialogs/vxMainPops.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/views/ui/vxFxLinksCv.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix::testing {

namespace {

// What each menu offered, as a path of (command, caption) from its top.
using Tpath = std::vector<std::pair<int32_t, std::string>>;
struct Tleaf {
    Tpath path;
    bool enabled;
};

std::string pathText(const Tpath& path) {
    std::string s;
    for (const auto& [tag, caption] : path) s += (s.empty() ? "" : " / ") + caption + " (" + std::to_string(tag) + ")";
    return s;
}

void collectLeaves(const TvxMenuItem& parent, Tpath path, std::vector<Tleaf>& out) {
    for (int32_t i = 0; i < parent.count(); ++i) {
        const TvxMenuItem& it = *parent.item(i);
        if (it.isSeparator()) continue;
        Tpath p = path;
        p.emplace_back(it.tag, stripAccelerators(it.caption));
        if (it.items.empty())
            out.push_back({p, it.enabled});
        else if (it.enabled)
            collectLeaves(it, p, out);
    }
}

// Cancels every dialog and message box while it runs (a message box by its escape button, so
// that "End?" is answered No), and closes menus that nobody chooses from.
class TdialogCanceller {
public:
    TdialogCanceller() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    if (QAbstractButton* escape = box->escapeButton())
                        escape->click();
                    else
                        box->reject();
                } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    dialog->reject();
                } else {
                    modal->close();
                }
            }
            if (!choosing)
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        timer_.start();
    }
    // Set while a menu is looked at.
    bool choosing = false;

private:
    QTimer timer_;
};

// The windows that a command opened beside the main window go again.
void closeOtherWindows(TvxView& main, const std::set<QWidget*>& before) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && !before.count(w)) w->close();
    if (main.inPrintPreview()) main.endPrintPreview();
    QCoreApplication::processEvents();
}

std::set<QWidget*> visibleWindows() {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.insert(w);
    return shown;
}

// A new empty doc of the library, shown in the window.
Tfocus* freshDoc(TvxView& view) {
    auto made = std::make_unique<Tfocus>();
    made->initNew(nullptr, {});
    Tfocus* doc = made.get();
    TdocLibrary::current()->adoptDoc(std::move(made));
    doc->materializeFile();
    view.setMasterDoc(doc);
    view.masterViewCtl()->repaintAll();
    QCoreApplication::processEvents();
    return doc;
}

// The object of an insert entry on a fresh doc, idle, at a place well inside the view; nullptr
// when the entry makes none.
T2obj* insertedObject(TvxView& view, int32_t entry) {
    Tfocus* doc = freshDoc(view);
    Tvac* vac = doc->placeholder.get();
    TSL* signal = view.masterViewCtl()->viewSignal();
    if (!vac || !signal) return nullptr;
    const TcoRect visible = view.masterViewCtl()->visibleWorldRect();
    signal->setPoint(visible.left + (visible.right - visible.left) / 4, visible.top - (visible.top - visible.bottom) / 4);
    vac->signal = signal;
    T2obj* obj = createInsertEntry(*vac, entry);
    if (!obj) return nullptr;
    // The new object lets go of what it began (its text edit, its chooser), and the canvas is in
    // charge again, as after a click beside it.
    signal->setTarget(obj);
    signal->sendKind(TSL::kindReleaseFocus);
    obj->toIdle();
    signal->setTarget(vac);
    QCoreApplication::processEvents();
    obj->recalc();
    view.masterViewCtl()->repaintAll();
    QCoreApplication::processEvents();
    return obj;
}

// Every insert entry of the dialog's tree, with its caption.
std::vector<TinsertEntry> insertEntries() {
    std::vector<TinsertEntry> all;
    std::set<int32_t> seen;
    for (const TinsertNode& node : insertObjTree())
        for (const TinsertEntry& e : insertObjEntries(node.id, true).entries)
            if (e.id != insertExplanation && seen.insert(e.id).second) all.push_back(e);
    return all;
}

struct Tfinding {
    std::string menu;
    Tpath path;
    std::string what;
};

}  // namespace

TEST(ProgramStart, EveryOfferedCommandIsTaken) {
    std::vector<Tfinding> findings;
    int32_t sent = 0;  // commands that reached a dispatch
    e2e::runProgram([&](TvxView& view) {
        TdialogCanceller canceller;
        const std::set<QWidget*> before = visibleWindows();
        auto note = [&](const std::string& menu, const Tpath& path, const std::string& what) {
            findings.push_back({menu, path, what});
        };

        // The window's menus: main functions, docs and note layout.
        const struct {
            const char* name;
            int32_t which;
        } windowMenus[] = {{"main", TvxView::menuMain}, {"docs", TvxView::menuDocs}, {"note", TvxView::menuNote}};
        for (const auto& m : windowMenus) {
            TvxPopModel model;
            view.buildMenu(model, m.which);
            ASSERT_NE(model.menu(), nullptr) << m.name;
            std::vector<Tleaf> leaves;
            collectLeaves(*model.menu(), {}, leaves);
            for (const Tleaf& leaf : leaves) {
                const int32_t command = leaf.path.back().first;
                if (!leaf.enabled) continue;
                // Closing the program answers "End?", which the canceller answers No.
                freshDoc(view);
                ++sent;
                if (!view.menuCommand(command)) note(m.name, leaf.path, "no handler takes it");
                closeOtherWindows(view, before);
            }
        }

        // The links bar's menus, on a card and on the empty bar, run through the bar's dispatch.
        for (const bool onItem : {true, false}) {
            const char* name = onItem ? "links bar card" : "links bar";
            TvxPopModel model;
            buildLinksBarMenu(model, view.linksBar()->menuState(onItem));
            std::vector<Tleaf> leaves;
            if (model.menu()) collectLeaves(*model.menu(), {}, leaves);
            for (const Tleaf& leaf : leaves) {
                const int32_t command = leaf.path.back().first;
                if (!leaf.enabled) continue;
                freshDoc(view);
                ++sent;
                if (!view.linksBar()->menuCommand(command, onItem ? 0 : -1)) note(name, leaf.path, "no handler takes it");
                closeOtherWindows(view, before);
            }
        }

        // The menus of the objects that the insert entries make, for the parts of them a right
        // click may hit (none in particular, the text, the body, the image), of a table's cell
        // range and caption cell, and of an item in the active cell of a table: each built as the
        // object's popup builds it, with the object in its popup mode, and each entry sent, on a
        // new object in a new doc, as the popup sends a chosen entry; each command once for each
        // class of object that offers it.
        std::set<std::pair<std::string, int32_t>> taken;
        struct Tcase {
            std::string name;
            std::function<T2obj*()> make;
            std::function<const TmainPopClass*(TvxPopModel&, T2obj&)> build;
        };
        std::vector<Tcase> cases;
        auto inPopupMode = [](T2obj& o, const std::function<const TmainPopClass*()>& build) {
            const int16_t before = o.mode;
            o.setMode(modePopupCommand);
            const TmainPopClass* cls = build();
            if (!cls) o.setMode(before);
            return cls;
        };
        for (const TinsertEntry& entry : insertEntries())
            for (const int32_t hit : {TSL::noHit, 95, 124, 120})
                cases.push_back({entry.caption + " (part " + std::to_string(hit) + ")",
                                 [&view, id = entry.id] { return insertedObject(view, id); },
                                 [inPopupMode, hit](TvxPopModel& m, T2obj& o) -> const TmainPopClass* {
                                     // An item's menu is always that of one of its parts.
                                     if (hit == TSL::noHit && dynamic_cast<Tbitem*>(&o)) return nullptr;
                                     return inPopupMode(o, [&] { return buildObjectMenu(m, o, modePopupCommand, hit); });
                                 }});
        constexpr int32_t tableEntry = 10;
        for (const int32_t kind : {0, 1})
            cases.push_back({kind == 0 ? "cell range" : "caption cell",
                             [&view] { return insertedObject(view, tableEntry); },
                             [inPopupMode, kind](TvxPopModel& m, T2obj& o) {
                                 return inPopupMode(o, [&]() -> const TmainPopClass* {
                                     buildTableOpenedMenu(m, o, kind, TSL::noHit);
                                     return &mainPops::grid;
                                 });
                             }});
        cases.push_back({"owner table",
                         [&view]() -> T2obj* {
                             auto* table = dynamic_cast<TosGrid*>(insertedObject(view, tableEntry));
                             if (!table) return nullptr;
                             Tbitem* item = Tbitem::createWithText("cell").release();
                             table->foc()->addObject(item);
                             item->putIntoCell(table, 0, 0);
                             table->setSelection(0, 0, 0, 0);
                             return item;
                         },
                         [inPopupMode](TvxPopModel& m, T2obj& o) {
                             return inPopupMode(o, [&] { return buildObjectMenu(m, o, modePopupCommand, 95); });
                         }});
        for (const Tcase& c : cases) {
            T2obj* obj = c.make();
            if (!obj) continue;
            TvxPopModel model;
            const TmainPopClass* cls = c.build(model, *obj);
            obj->toIdle();
            if (!cls || !model.menu()) continue;
            std::vector<Tleaf> leaves;
            collectLeaves(*model.menu(), {}, leaves);
            for (const Tleaf& leaf : leaves) {
                const int32_t command = leaf.path.back().first;
                if (!leaf.enabled || !taken.insert({typeid(*obj).name(), command}).second)
                    continue;
                T2obj* fresh = c.make();
                ASSERT_NE(fresh, nullptr) << c.name;
                TvxPopModel again;
                const TmainPopClass* freshClass = c.build(again, *fresh);
                const TvxMenuItem* item = again.menu() ? findMenuItem(again.menu(), command) : nullptr;
                if (!freshClass || !item) {
                    note(c.name, leaf.path, "is not in the menu of a new one");
                    fresh->toIdle();
                    closeOtherWindows(view, before);
                    continue;
                }
                TSL* signal = view.masterViewCtl()->viewSignal();
                signal->setTarget(fresh);
                fresh->signal = signal;
                ++sent;
                sendPopupCommand(*signal, *freshClass, fresh, *item, fresh->left + fresh->width / 2,
                                 fresh->top - fresh->height / 2);
                (void)QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000);
                QCoreApplication::processEvents();
                if (signal->commandFellThrough) note(c.name, leaf.path, "no handler takes it");
                closeOtherWindows(view, before);
            }
        }

        // The menus that their objects keep while they show: the canvas's, the edited text's and
        // the mouse frame's, opened by the object and clicked through its own popup.
        struct TkeptCase {
            std::string name;
            // A new object with its menu open; the popup it keeps.
            std::function<TvxPopModel*()> open;
        };
        TSL* viewSignal = view.masterViewCtl()->viewSignal();
        const std::vector<TkeptCase> keptCases = {
            {"canvas",
             [&]() -> TvxPopModel* {
                 Tvac* vac = freshDoc(view)->placeholder.get();
                 vac->signal = viewSignal;
                 viewSignal->setTarget(vac);
                 viewSignal->setPoint(1000, -1000);
                 vac->showMenu();
                 return dynamic_cast<TvxPopModel*>(vac->popup.get());
             }},
            {"rich text",
             [&]() -> TvxPopModel* {
                 auto* item = dynamic_cast<Tbitem*>(insertedObject(view, 1));
                 auto* q = item ? dynamic_cast<TvxQ*>(item->text()) : nullptr;
                 if (!q || !q->startEditing(*viewSignal, false, true) || !q->richText) return nullptr;
                 TrichDoc& text = *q->richText;
                 text.signal = viewSignal;
                 viewSignal->setTarget(&text);
                 text.showMenu();
                 return dynamic_cast<TvxPopModel*>(text.popup.get());
             }},
            {"mouse frame",
             [&]() -> TvxPopModel* {
                 T2obj* a = insertedObject(view, 14);
                 if (!a) return nullptr;
                 TCSystem& doc = *a->foc();
                 Tobjs list;
                 list.add(a);
                 TMFrame& frame = TMFrame::of(doc);
                 frame.selectObjects(nullptr, list);
                 list.clear();
                 frame.signal = viewSignal;
                 viewSignal->setTarget(&frame);
                 frame.showMenu();
                 return dynamic_cast<TvxPopModel*>(frame.popup.get());
             }},
        };
        for (const TkeptCase& c : keptCases) {
            std::vector<Tleaf> leaves;
            if (TvxPopModel* pop = c.open(); pop && pop->menu())
                collectLeaves(*pop->menu(), {}, leaves);
            else
                note(c.name, {}, "it opens no menu");
            closeOtherWindows(view, before);
            for (const Tleaf& leaf : leaves) {
                const int32_t command = leaf.path.back().first;
                if (!leaf.enabled) continue;
                TvxPopModel* pop = c.open();
                TvxMenuItem* item = pop && pop->menu() ? findMenuItem(pop->menu(), command) : nullptr;
                if (!item) {
                    note(c.name, leaf.path, "is not in the menu of a new one");
                    closeOtherWindows(view, before);
                    continue;
                }
                viewSignal->commandFellThrough = false;
                ++sent;
                pop->clickItem(item);
                (void)QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000);
                QCoreApplication::processEvents();
                if (viewSignal->commandFellThrough) note(c.name, leaf.path, "no handler takes it");
                closeOtherWindows(view, before);
            }
        }
        freshDoc(view);
    });
    for (const Tfinding& f : findings) ADD_FAILURE() << f.menu << ": " << pathText(f.path) << ": " << f.what;
    // The menus were there to be gone through: the window's, the bar's and the objects' hold some
    // hundreds of commands.
    EXPECT_GT(sent, 300);
}

}  // namespace trevix::testing
