// The sections of a doc, each with its init, initNew, read, write and copy steps; the doc's
// lifecycle (vxFocus.cpp) calls them in the fixed order of the doc file.
#pragma once

#include <cstdint>

namespace trevix {

class Tfocus;
class TvxFile;

namespace docSections {

// Initial values of every section, in the constructor's order.
void initAll(Tfocus& doc);
// The initNew step of every section but the title and the up-links, which need arguments.
void initNewPlain(Tfocus& doc);

void readProperties(Tfocus& doc, TvxFile& f);
void writeProperties(Tfocus& doc, TvxFile& f);
void copyProperties(const Tfocus& doc, Tfocus& target);

void readKeywordsAndTags(Tfocus& doc, TvxFile& f);
void writeKeywordsAndTags(Tfocus& doc, TvxFile& f);

void readNote(Tfocus& doc, TvxFile& f);
void writeNote(Tfocus& doc, TvxFile& f);
void copyNote(const Tfocus& doc, Tfocus& target);

void readViewCfg(Tfocus& doc, TvxFile& f);
void writeViewCfg(Tfocus& doc, TvxFile& f);

void readPageSetup(Tfocus& doc, TvxFile& f);
void writePageSetup(Tfocus& doc, TvxFile& f);
void copyPageSetup(const Tfocus& doc, Tfocus& target);

void readUpLinks(Tfocus& doc, TvxFile& f);
void writeUpLinks(Tfocus& doc, TvxFile& f);

void readFxLinks(Tfocus& doc, TvxFile& f);
void writeFxLinks(Tfocus& doc, TvxFile& f);

void readTitle(Tfocus& doc, TvxFile& f);
void writeTitle(Tfocus& doc, TvxFile& f);

void readMarkerDefaults(Tfocus& doc, TvxFile& f);
void writeMarkerDefaults(Tfocus& doc, TvxFile& f);
void copyMarkerDefaults(const Tfocus& doc, Tfocus& target);

}  // namespace docSections

}  // namespace trevix
