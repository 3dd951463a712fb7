// The hooks of the RTF reader: what it hands to an extension (destinations and keywords it does
// not know, the characters in them, every character as first read, the ends of those
// destinations, embedded objects) and what it offers back (its document's colours, its
// pending text, the insertion of a control at its position).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trevix {

class TgenericControl;
class TStream;

// An embedded object as the reader found it.
struct TrtfObject {
    int32_t kind = 0;  // 0 embedded, 1 linked, 2 other
    int32_t widthTwips = 0;
    int32_t heightTwips = 0;
    std::string className;
    TStream* data = nullptr;  // the \objdata bytes, at their start
};

class TrtfReaderHost {
public:
    virtual ~TrtfReaderHost() = default;
    // The colours of the document's colour table as COLORREFs (0x00BBGGRR); 0x1000000 or more
    // stands for the automatic colour.
    virtual std::vector<uint32_t> colorTable() const = 0;
    virtual int32_t pixelsPerInch() const { return 96; }
    // Puts the text read so far into the document.
    virtual void flushText() = 0;
    // Adds the control as an item at the reading position.
    virtual void addControl(std::unique_ptr<TgenericControl> control) = 0;

    // 0 continue the paragraph; other values the pack's pending paragraph starts.
    uint8_t position = 0;
    // Of the character or keyword handed over: the state of its hook destination, and where the
    // character came from (0 itself, 1 a hexadecimal escape, 2 a \u escape).
    int32_t state = 0;
    uint8_t charSource = 0;
    // The input bytes of that character or keyword, from its first byte to the one after it
    // (a \u escape with the characters that stand in for it).
    int64_t tokenStart = 0;
    int64_t tokenEnd = 0;
};

class TrtfReaderHooks {
public:
    virtual ~TrtfReaderHooks() = default;
    // A destination keyword the reader does not handle: true with the destination's state
    // when taken, false to let the reader skip it.
    virtual bool destinationKeyword(TrtfReaderHost&, const std::string&, int32_t&) { return false; }
    virtual bool valueKeyword(TrtfReaderHost&, const std::string&, bool, int32_t) { return false; }
    // A character in a destination state the reader does not know.
    virtual bool character(TrtfReaderHost&, char16_t) { return false; }
    // Every input byte when it is first read.
    virtual void rawCharacter(char) {}
    // The group of an unknown destination closes.
    virtual bool destinationEnd(TrtfReaderHost&, int32_t) { return false; }
    // An embedded object; true when it was inserted (the reader then drops its result).
    virtual bool embeddedObject(TrtfReaderHost&, const TrtfObject&) { return false; }
    virtual void beginReading(TrtfReaderHost&) {}
    virtual void endReading(TrtfReaderHost&) {}
    // Every group, after its brace was read; its end before the end of its destination.
    virtual void groupStart(TrtfReaderHost&) {}
    virtual void groupEnd(TrtfReaderHost&) {}
};

}  // namespace trevix
