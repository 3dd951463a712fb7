// The equation controls: invisible controls that ride as items inside rich text and carry one
// equation each. They do not paint; the rich-text controls draw, save and export them by their
// kind, and the converters and the RTF reader make them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

class TgenericControl {
public:
    virtual ~TgenericControl() = default;
    // -1 the base, 1 an OLE equation object, 2 RTF math, 3 MathML.
    virtual int32_t controlKind() const { return -1; }
};

// An OLE equation object: its stored object ("BDOC", the draw aspect, the size, the compound
// file), its cached presentation, its picture, its size and baseline as the formula object gives
// them, and its OLE class name.
class TgcMTObj : public TgenericControl {
public:
    int32_t controlKind() const override { return 1; }
    TMemoryStream data;
    TMemoryStream presentation;  // may stay empty
    std::unique_ptr<TMetafile> picture;
    double width = 0;  // twips
    double height = 0;
    double baseline = 0;  // the part of the height below the baseline
    std::string className;
};

// A stand-alone RTF math document.
class TgcRtfMath : public TgenericControl {
public:
    int32_t controlKind() const override { return 2; }
    TMemoryStream rtf;
};

// MathML, and the RTF math made from it when a rich-text control first asks for it.
class TgcMathML : public TgenericControl {
public:
    int32_t controlKind() const override { return 3; }
    std::u16string mathML;
    std::string rtfMath;
};

}  // namespace trevix
