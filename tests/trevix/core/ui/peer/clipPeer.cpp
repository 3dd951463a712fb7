// The second process of the clipboard tests: it copies with the object clipboard and serves the
// data, or pastes what another process copied. One mode per run, answers on stdout:
//
//   copy              copies "Copied text" as objects (RTF and Unicode text, rendered on request),
//                     says "ready", then answers each "status" line on stdin with
//                     "content=<kind> renders=<count>"; ends when stdin closes
//   paste-own         "chosen=<format>" for a paste into rich text, then "data=<bytes>"
//   paste-text        "text=<text>": only the standard plain-text type is asked for
//   take-text <text>  puts a plain text on the clipboard as another program would
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxStream.h"

#include "tests/trevix/core/clipTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

using namespace trevix;
using testing::streamOf;
using testing::utf16z;

namespace {

int renders = 0;

class TcopiedText : public TObject, public TvxModelItem {
public:
    void u_export_to_globalCB(uint32_t format) override {
        ++renders;
        TvxCB& cb = *vx->clipboard;
        if (TvxCB::wantsFormat(format, cfUnicodeText)) cb.putStream(streamOf(utf16z(u"Copied text")), cfUnicodeText);
        if (TvxCB::wantsFormat(format, cb.cfRtf)) cb.putStream(streamOf("{\\rtf1 Copied text}"), cb.cfRtf);
    }
};

void say(const std::string& line) { std::cout << line << std::endl; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    TvxQtAppFrame frame(argc, argv);
    frame.configureApplication();
    QApplication::setQuitOnLastWindowClosed(false);

    if (mode == "take-text" && argc > 2) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(argv[2]));
        QTimer::singleShot(200, [] { QApplication::quit(); });
        QApplication::exec();
        say("taken");
        return 0;
    }
    if (mode == "paste-text") {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        say("text=" + (mime ? mime->data("text/plain").toStdString() : std::string()));
        return 0;
    }

    Tvx tvx(frame);
    vx = &tvx;
    tvx.clipboardStart();
    TvxCB& cb = *tvx.clipboard;
    int code = 0;
    if (mode == "paste-own") {
        say("content=" + std::to_string(cb.content()));
        if (cb.choosePasteFormat(13)) {
            say("chosen=" + tvx.desktopClipboard()->formatName(cb.chosenFormat));
            std::unique_ptr<TMemoryStream> data = cb.readFormat(cb.chosenFormat);
            say("data=" +
                (data ? std::string(reinterpret_cast<const char*>(data->memory()),
                                    static_cast<size_t>(data->byteCount()))
                      : std::string()));
        } else {
            say("chosen=none");
        }
    } else if (mode == "copy") {
        cb.beginPut();
        Tobjs list;
        list.add(new TcopiedText);
        cb.insertObjects(list);
        cb.offerFormat(cb.cfRtf);
        cb.offerFormat(cfUnicodeText);
        cb.endPut();
        say("ready");
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                input.setEnabled(false);
                QApplication::quit();
                return;
            }
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == '\n')
                    say("content=" + std::to_string(cb.content()) + " renders=" + std::to_string(renders));
        });
        QApplication::exec();
    } else {
        code = 2;
    }
    tvx.clipboardDone();
    vx = nullptr;
    return code;
}
