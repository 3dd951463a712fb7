// The core's readers of stored data: the settings store cfg.vx, the documents index fcs.vx and
// N-line files. The input's first byte chooses the reader; the rest is the file.
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxNLine.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace trevix;

namespace {

void fuzzSettings(const std::string& bytes) {
    static const std::string path = "/tmp/fuzz_core_" + std::to_string(::getpid()) + ".vx";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    TcfgFile cfg(path);
    for (int32_t key : {0x7FFFFFF7, 0x7FFFFFF3, 0x7FFFFFAB, 0x7FFFFFA2, 0x7FFFFF9E, 0x7FFFFFF4, 0x7FFFFFF5}) {
        uint8_t b;
        int32_t i;
        double d;
        std::string s;
        TUnicodeCharArray w;
        TformPlacement r;
        TmoneyRecordBytes m{};
        cfg.getByte(key, b);
        cfg.getInt32(key, i);
        cfg.getDouble(key, d);
        cfg.getString(key, s);
        cfg.getWideString(key, w);
        cfg.getRect(key, r);
        cfg.getMoneyRecord(key, m);
        cfg.getMemStream(key);
    }
}

void fuzzIndex(const std::string& bytes) {
    auto* ms = new TMemoryStream();
    ms->write(bytes.data(), static_cast<int64_t>(bytes.size()));
    TfocRowsFile index(ms);
    try {
        if (index.openIndex(false) != 0) return;
    } catch (const TvxException&) {
        return;
    }
    // The start's check reads every slot of whatever the file holds.
    std::vector<std::string> ids;
    index.findFault(ids);
    for (uint8_t mode = 0; mode <= 4; ++mode) {
        index.startWalk(mode, mode == 0 ? 1 : -1);
        for (int n = 0; n < 64 && index.walkNext(); ++n) index.currentRow();
        index.walkPrev();
        index.walkToPos(5);
    }
    auto search = TfocSearch::createText(TUnicodeCharArray{u'A'}, true);
    index.startWalk(3, -1);
    index.searchNext(*search);
    index.gateIds();
    index.selectedIds();
    // Changes run the chain repairs over whatever the file holds.
    if (index.lastRow >= 0) {
        index.touchRow(index.lastRow);
        index.deleteRow(0, "");
    }
    TfocRowInfo info;
    info.id = std::string(36, '1');
    info.title = TUnicodeCharArray{u'T'};
    int32_t slot = index.addRow(info);
    index.updateRow(slot, info);
    index.deleteRow(slot, info.id);
}

void fuzzNLine(const std::string& bytes) {
    TNLine line("");
    line.loadFromText(bytes);
    for (int32_t i = 0; i < line.count(); ++i) line.linkAt(i)->linkText();
    line.removeDuplicates();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: fuzzSettings(bytes); break;
        case 1: fuzzIndex(bytes); break;
        default: fuzzNLine(bytes); break;
    }
    return 0;
}
