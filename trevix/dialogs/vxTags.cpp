#include "trevix/dialogs/vxTags.h"

#include <algorithm>
#include <map>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxTextEscape.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/model/vxDocStream.h"

namespace trevix {

// ---- the tag table ------------------------------------------------------------------------------

namespace {

using Shape = TtagField::Shape;

struct TtagTable {
    std::map<int32_t, TauthorTagInfo> infos;
    std::map<int32_t, std::vector<TtagField>> kinds;
};

const char* const tagKindCaptions[] = {"Undefined",
                                       "",
                                       "Trevix document",
                                       "Paper volume (book, etc.)",
                                       "Academic thesis",
                                       "Patent",
                                       "Court case",
                                       "Legal regulation",
                                       "Scholary journal",
                                       "Magazine",
                                       "Newspaper",
                                       "Webarticle",
                                       "Image",
                                       "Audio recording",
                                       "Video recording",
                                       "Software",
                                       "Meeting place"};

bool isTagKindKey(int32_t key) { return key == 0 || (key >= 2 && key <= 16); }

// Fills one kind's field list and the key table as it goes.
class TtagTableBuilder {
public:
    TtagTableBuilder(TtagTable& table, int32_t kind) : table_(table), fields_(table.kinds[kind]) {}

    void text(int32_t key, const std::string& caption, const std::string& hint = {}) {
        simpleInfo(key, caption, hint, false);
        fields_.push_back({Shape::text, key});
    }
    void number(int32_t key, const std::string& caption, const std::string& hint = {}) {
        simpleInfo(key, caption, hint, false);
        fields_.push_back({Shape::number, key});
    }
    void choice(int32_t key, const std::string& caption) {
        simpleInfo(key, caption, {}, true);
        fields_.push_back({Shape::choice, key});
    }
    void persons(int32_t firstKey, const std::string& role, const std::string& hintTail = {}, int32_t dependsOn = 0,
                 uint32_t mask = 0) {
        const std::string hint = "First-Name Last-Name" + hintTail;
        table_.infos[firstKey] = {"First name", role, role, hint, false, false};
        table_.infos[firstKey + 1] = {"Last name", role, role, hint, false, false};
        fields_.push_back({Shape::persons, firstKey, dependsOn, mask});
    }
    void date(int32_t yearKey, const std::string& of, bool onlyWhileChoiceZero = false, int32_t choiceKey = 0) {
        const std::string label = "Date (YMD) of " + of;
        const std::string group = "Date of " + of;
        const std::string hint = "Year=nnnn Month=1-12 Day=1-31";
        table_.infos[yearKey] = {"Year", label, group, hint, false, false};
        table_.infos[yearKey + 1] = {"Month", label, group, hint, false, false};
        table_.infos[yearKey + 2] = {"Day", label, group, hint, false, false};
        TtagField f{Shape::date, yearKey, choiceKey};
        f.onlyWhileChoiceZero = onlyWhileChoiceZero;
        fields_.push_back(f);
    }
    void shortReference(int32_t key) {
        const std::string caption = "Short Reference";
        table_.infos[key] = {caption, caption, caption, "a copy in short style (eg MLA, APA)", false, true};
        fields_.push_back({Shape::shortReference, key});
    }
    // The person roles that a section or article type brings, by the value of its choice.
    void personsByType(int32_t choiceKey, bool sectionEditor) {
        persons(3812, "Section Author", {}, choiceKey, 1u << 0);
        if (sectionEditor) persons(3816, "Section Editor", {}, choiceKey, 1u << 0);
        persons(12800, "Author", {}, choiceKey, 1u << 1);
        persons(8808, "Interviewer", {}, choiceKey, 1u << 2);
        persons(8812, "Interviewee", {}, choiceKey, 1u << 2);
    }

private:
    void simpleInfo(int32_t key, const std::string& caption, const std::string& hint, bool isChoice) {
        table_.infos[key] = {caption, caption, caption, hint, isChoice, false};
    }

    TtagTable& table_;
    std::vector<TtagField>& fields_;
};

const std::string hintIsbn = "eg ISBN, DOI";
const std::string hintSectionNumber = "eg. \"2.1.4\"";
const std::string hintSectionTitle = "eg. \"Introduction\"";
const std::string hintPages = "eg. \"14-26, 34-36\"";

void fillPeriodicalKind(TtagTable& table, int32_t kind) {
    TtagTableBuilder b(table, kind);
    b.text(8001, "Series", "Name of journal/mag/newspaper");
    b.number(8002, "Volume number");
    b.number(8003, "Issue number");
    b.text(8004, "ID", hintIsbn);
    b.text(8005, "Publisher");
    b.date(8006, "Publication");
    b.text(8009, "Web address");
    b.choice(3031, "Medium");
    b.choice(8011, "Article type");
    b.text(8012, "Article ID");
    b.text(8013, "Article title");
    b.personsByType(8011, false);
    b.text(8030, "Page Numbers", hintPages);
    b.shortReference(8999);
}

void fillRecordingKind(TtagTable& table, int32_t kind) {
    TtagTableBuilder b(table, kind);
    b.text(13001, "Title", "Album/Film/Program/Series-name");
    b.text(13002, "Episode Title");
    b.persons(13800, "Director");
    b.persons(13804, "Writer");
    b.persons(13808, "Performer", " of Singer/Actor/Interviewee");
    b.persons(13840, "Producer");
    b.date(13020, "original release");
    b.text(13026, "Distributor", "eg. Paramount Pictures");
    b.date(13030, "distributed release");
    b.date(13034, "retrieval");
    b.shortReference(13999);
}

TtagTable buildTagTable() {
    TtagTable t;
    for (int32_t kind = 0; kind <= 16; ++kind) {
        if (!isTagKindKey(kind)) continue;
        const std::string c = tagKindCaptions[kind];
        t.infos[kind] = {c, c, c, {}, false, false};
        t.kinds[kind];
    }
    {
        TtagTableBuilder b(t, 2);
        b.text(2001, "Document title");
        b.text(2002, "Document ID");
        b.persons(2800, "Author");
        b.persons(2808, "Translator");
        b.date(2022, "Publication");
        b.text(2030, "Support web-address");
        b.text(2032, "Support email");
        b.text(2031, "Support phone");
    }
    {
        TtagTableBuilder b(t, 3);
        b.text(3001, "Series-of-volumes Title", "eg \"Company reports\"");
        b.number(3002, "Volume number (in series)", "eg book-number \"1\"");
        b.text(3003, "Volume Title", "eg book-title");
        b.text(3004, "Volume ID", hintIsbn);
        b.persons(3800, "Author");
        b.persons(3804, "Editor");
        b.number(3014, "Edition number", "mostly 1");
        b.persons(3808, "Translator");
        b.text(3020, "Publisher");
        b.date(3022, "Publication");
        b.date(3026, "Distribution");
        b.text(3030, "Web address");
        b.choice(3031, "Medium");
        b.choice(3032, "Section Type");
        b.text(3033, "Section number", hintSectionNumber);
        b.text(3034, "Section Title", hintSectionTitle);
        b.personsByType(3032, true);
        b.text(3048, "Page Numbers", hintPages);
        b.shortReference(3999);
    }
    {
        TtagTableBuilder b(t, 4);
        b.persons(4800, "Author");
        b.text(4001, "Title");
        b.text(4006, "ID", hintIsbn);
        b.text(4007, "Thesis type", "eg. Doctoral dissertation, Master's thesis");
        b.text(4008, "School");
        b.text(4009, "School department");
        b.date(4012, "Award");
        b.text(4016, "Database");
        b.choice(4017, "Section Type");
        b.text(4018, "Section number", hintSectionNumber);
        b.text(4019, "Section Title", hintSectionTitle);
        b.text(4020, "Page Numbers", hintPages);
        b.shortReference(4999);
    }
    {
        TtagTableBuilder b(t, 5);
        b.text(5001, "Country code", "eg. WO, EP, US");
        b.text(5002, "Number");
        b.choice(5003, "Status");
        b.text(5004, "Title");
        b.date(5006, "filing");
        b.date(5014, "grant", true, 5003);
        b.persons(5800, "Inventor");
        b.persons(5840, "Assignee");
        b.text(5030, "Web address");
        b.shortReference(5999);
    }
    {
        TtagTableBuilder b(t, 6);
        b.text(6001, "1st Party");
        b.text(6002, "2nd Party");
        b.date(6004, "decision");
        b.text(6008, "Court name");
        b.text(6009, "Publication ID");
        b.text(6010, "Subsequent history");
        b.shortReference(6999);
    }
    {
        TtagTableBuilder b(t, 7);
        b.shortReference(7999);
    }
    for (int32_t kind : {8, 9, 10}) fillPeriodicalKind(t, kind);
    {
        TtagTableBuilder b(t, 11);
        b.text(11001, "Site title");
        b.text(11002, "Site sponsor or publisher");
        b.choice(11003, "Article type");
        b.text(11004, "Article title");
        b.personsByType(11003, false);
        b.date(11010, "Publication");
        b.date(11016, "retrieval");
        b.text(11020, "Web address");
        b.shortReference(11999);
    }
    {
        TtagTableBuilder b(t, 12);
        b.text(12001, "Title of Image...", "Image can be Painting, Sculpture, Photograph");
        b.persons(12800, "Author");
        b.date(12006, "Creation");
        b.text(12010, "Exhibition");
        b.shortReference(12999);
    }
    for (int32_t kind : {13, 14}) fillRecordingKind(t, kind);
    {
        TtagTableBuilder b(t, 15);
        b.text(15001, "Version number");
        b.text(15002, "Title");
        b.text(15003, "Module title");
        b.text(15004, "Developer");
        b.text(15008, "Publisher");
        b.shortReference(15999);
    }
    {
        TtagTableBuilder b(t, 16);
        b.text(16001, "Base event", "Event/Meeting/Course/Conference name");
        b.date(16002, "base event");
        b.text(16006, "Session type", "eg. Lecture, Workshop, Presentation");
        b.persons(16800, "Speaker");
        b.persons(16804, "Organizer");
        b.text(16016, "Session sponsor");
        b.text(16019, "Session title");
        b.text(16020, "Session venue");
        b.text(16021, "Session city");
        b.date(16024, "session");
        b.shortReference(16999);
    }
    return t;
}

const TtagTable& tagTable() {
    static const TtagTable table = buildTagTable();
    return table;
}

const TauthorTagInfo* findTagInfo(int32_t key) {
    const auto& infos = tagTable().infos;
    auto it = infos.find(key);
    return it == infos.end() ? nullptr : &it->second;
}

// A tag whose field the text and HTML forms show: not blank, known to the table, and not a
// choice left at its default.
const TauthorTagInfo* shownTagInfo(const TvxTag& t) {
    if (t.isBlank()) return nullptr;
    const TauthorTagInfo* info = findTagInfo(t.key);
    if (!info) return nullptr;
    if (info->isChoice && t.valueType == TvxTag::typeChoice && t.number == 0) return nullptr;
    return info;
}

// "Group-2/" for the groups that differ from the caption.
std::string tagGroupPrefix(const TauthorTagInfo& info, uint8_t index) {
    if (info.group == info.caption) return {};
    std::string s = info.group;
    if (index > 0) s += "-" + std::to_string(index + 1);
    return s + "/";
}

// Raises the program's exception unless n more bytes are there to read.
void needTagBytes(TvxFile& f, int64_t n) {
    if (f.size() - f.position() < n) throw TvxException(streamReadErrorText);
}

}  // namespace

bool tagInfo(int32_t key, TauthorTagInfo& info) {
    const TauthorTagInfo* found = findTagInfo(key);
    if (!found) return false;
    info = *found;
    return true;
}

std::string tagKindCaption(int32_t kind) { return isTagKindKey(kind) ? tagKindCaptions[kind] : std::string(); }

std::string tagChoiceText(int32_t key, int32_t value) {
    static const char* const medium[] = {"Any", "Print", "eBook", "Web"};
    static const char* const section[] = {"Other", "Photo", "Interview"};
    static const char* const status[] = {"Patent", "Application"};
    auto pick = [value](const char* const* texts, int32_t n) {
        return value >= 0 && value < n ? std::string(texts[value]) : std::string();
    };
    switch (key) {
        case 3031: return pick(medium, 4);
        case 3032:
        case 4017:
        case 8011:
        case 11003: return pick(section, 3);
        case 5003: return pick(status, 2);
        default: return {};
    }
}

bool isShortReferenceKey(int32_t key) {
    const TauthorTagInfo* info = findTagInfo(key);
    return info && info->isShortReference;
}

const std::vector<TtagField>& tagFieldsOfKind(int32_t kind) {
    static const std::vector<TtagField> none;
    const auto& kinds = tagTable().kinds;
    auto it = kinds.find(kind);
    return it == kinds.end() ? none : it->second;
}

// ---- TvxTag -------------------------------------------------------------------------------------

TvxTag::TvxTag(int32_t key, uint8_t index, uint8_t valueType) : key(key), index(index), valueType(valueType) {
    if (valueType == typeSmallNumber)
        number = unsetSmallNumber;
    else if (valueType == typeNumber)
        number = unsetNumber;
}

void TvxTag::read(TvxFile& f) {
    needTagBytes(f, 7);
    uint8_t version = 0;
    f.readByte(version);
    f.readInt32(key);
    f.readByte(index);
    f.readByte(valueType);
    text.clear();
    number = 0;
    switch (valueType) {
        case typeText: {
            TUnicodeCharArray chars;
            f.readCompactUnicodeChars(chars);
            text = unicodeCharsToWide(chars);
            break;
        }
        case 1:
        case 2: break;
        case typeChoice: {
            needTagBytes(f, 4);
            uint32_t u = 0;
            f.readUInt32(u);
            number = static_cast<int32_t>(u);
            break;
        }
        case typeFlag:
        case typeSmallNumber: {
            needTagBytes(f, 1);
            uint8_t b = 0;
            f.readByte(b);
            number = b;
            break;
        }
        case typeNumber: {
            needTagBytes(f, 2);
            uint16_t w = 0;
            f.readWord(w);
            number = w;
            break;
        }
        default:
            // The size of an unknown value is unknown: nothing after it can be read.
            throw TvxException(streamReadErrorText);
    }
}

void TvxTag::write(TvxFile& f) const {
    f.writeByte(0);
    f.writeInt32(key);
    f.writeByte(index);
    f.writeByte(valueType);
    switch (valueType) {
        case typeText: f.writeCompactUnicodeChars(wideToUnicodeChars(text)); break;
        case typeChoice: f.writeUInt32(static_cast<uint32_t>(number)); break;
        case typeFlag:
        case typeSmallNumber: f.writeByte(static_cast<uint8_t>(number)); break;
        case typeNumber: f.writeWord(static_cast<uint16_t>(number)); break;
        default: break;
    }
}

bool TvxTag::equals(const TvxTag& other) const {
    return key == other.key && index == other.index && valueType == other.valueType && text == other.text &&
        number == other.number;
}

bool TvxTag::isEmpty() const {
    switch (valueType) {
        case typeText: return text.empty();
        case typeChoice:
        case typeFlag: return number == 0;
        case typeSmallNumber: return number == unsetSmallNumber;
        case typeNumber: return number == unsetNumber;
        default: return false;
    }
}

bool TvxTag::isBlank() const {
    switch (valueType) {
        case typeText: return text.empty();
        case typeSmallNumber: return number == unsetSmallNumber;
        case typeNumber: return number == unsetNumber;
        default: return false;
    }
}

void TvxTag::setText(const std::u16string& chars) {
    valueType = typeText;
    text = chars;
}

void TvxTag::setChoice(int32_t value) {
    valueType = typeChoice;
    number = value;
}

void TvxTag::setFlag(bool value) {
    valueType = typeFlag;
    number = value ? 1 : 0;
}

void TvxTag::setSmallNumber(int32_t value) {
    valueType = typeSmallNumber;
    number = value;
}

void TvxTag::setNumber(int32_t value) {
    valueType = typeNumber;
    number = value;
}

int32_t TvxTag::choice() const { return number >= 0 ? number : 0; }
bool TvxTag::flag() const { return number == 1; }
int32_t TvxTag::smallNumber() const { return number >= 0 && number <= 255 ? number : 0; }
int32_t TvxTag::numberValue() const { return number >= 0 && number <= 65535 ? number : 0; }

std::u16string TvxTag::valueText() const {
    std::string s;
    switch (valueType) {
        case typeText: return text;
        case typeChoice: s = tagChoiceText(key, choice()); break;
        case typeFlag: s = std::to_string(flag() ? 1 : 0); break;
        case typeSmallNumber: s = std::to_string(smallNumber()); break;
        case typeNumber: s = std::to_string(numberValue()); break;
        default: break;
    }
    return unicodeCharsToWide(utf8ToUnicodeChars(s));
}

void TvxTag::writeText(std::u16string& out) const {
    const TauthorTagInfo* info = shownTagInfo(*this);
    if (!info) return;
    const std::string head = tagGroupPrefix(*info, index) + info->caption + ":";
    out += unicodeCharsToWide(utf8ToUnicodeChars(head));
    out += u"\r\n  ";
    out += valueText();
    out += u"\r\n";
}

void TvxTag::writeHtml(std::string& out, bool fullReferences) const {
    const TauthorTagInfo* info = findTagInfo(key);
    if (!info) return;
    out += "<p>";
    if (fullReferences) out += tagGroupPrefix(*info, index) + info->caption + ": ";
    if (valueType == typeText)
        out += htmlOfUnicodeChars(wideToUnicodeChars(text));
    else
        out += wideToUtf8(valueText());
    out += "</p>";
}

// ---- TvxTags ------------------------------------------------------------------------------------

void TvxTags::read(TvxFile& f) {
    tags.clear();
    needTagBytes(f, 5);
    uint8_t version = 0;
    f.readByte(version);
    int32_t n = 0;
    f.readInt32(n);
    // Every tag takes at least seven bytes: a count beyond that cannot be read.
    if (n < 0 || static_cast<int64_t>(n) * 7 > f.size() - f.position()) throw TvxException(streamDamagedText);
    tags.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        auto t = std::make_unique<TvxTag>();
        t->read(f);
        tags.push_back(std::move(t));
    }
}

void TvxTags::write(TvxFile& f) const {
    f.writeInt32(kind);
    if (kind == tagKindUndefined) return;
    f.writeByte(0);
    f.writeInt32(count());
    for (const auto& t : tags) t->write(f);
}

std::unique_ptr<TvxTags> TvxTags::clone() const {
    auto c = std::make_unique<TvxTags>();
    copyTo(*c);
    return c;
}

void TvxTags::copyTo(TvxTags& other) const {
    if (&other == this) return;
    other.tags.clear();
    other.kind = kind;
    other.tags.reserve(tags.size());
    for (const auto& t : tags) other.tags.push_back(t->clone());
}

TvxTag* TvxTags::find(int32_t key, uint8_t index) const {
    for (const auto& t : tags)
        if (t->key == key && t->index == index) return t.get();
    return nullptr;
}

TvxTag& TvxTags::findOrAdd(int32_t key, uint8_t index, uint8_t valueType) {
    if (TvxTag* t = find(key, index)) return *t;
    tags.push_back(std::make_unique<TvxTag>(key, index, valueType));
    return *tags.back();
}

std::unique_ptr<TvxTag> TvxTags::extract(int32_t i) {
    std::unique_ptr<TvxTag> t = std::move(tags[static_cast<size_t>(i)]);
    tags.erase(tags.begin() + i);
    return t;
}

void TvxTags::deleteTag(const TvxTag* t) {
    auto it = std::find_if(tags.begin(), tags.end(), [t](const auto& p) { return p.get() == t; });
    if (it != tags.end()) tags.erase(it);
}

void TvxTags::personStats(int32_t firstKey, int32_t lastKey, int32_t& highestIndex, int32_t& filledAtHighest) const {
    highestIndex = -1;
    filledAtHighest = 0;
    for (const auto& t : tags) {
        if (t->key != firstKey && t->key != lastKey) continue;
        if (t->index > highestIndex) {
            highestIndex = t->index;
            filledAtHighest = 0;
        }
        if (t->index == highestIndex && t->hasText()) ++filledAtHighest;
    }
}

void TvxTags::removeEmpty() {
    for (size_t i = tags.size(); i-- > 0;)
        if (tags[i]->isEmpty()) tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(i));
}

bool TvxTags::equals(const TvxTags& other) const {
    if (kind != other.kind || tags.size() != other.tags.size()) return false;
    for (size_t i = 0; i < tags.size(); ++i)
        if (!tags[i]->equals(*other.tags[i])) return false;
    return true;
}

bool TvxTags::hasShortReference() const {
    return std::any_of(tags.begin(), tags.end(), [](const auto& t) { return t->isShortReference(); });
}

bool TvxTags::containsText(const std::u16string& upperText) const {
    TUnicodeCharArray joined;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (!tags[i]->hasText()) continue;
        for (char16_t c : tags[i]->text) joined.push_back(c);
        if (i + 1 < tags.size()) joined.push_back(u' ');
    }
    return containsUpperCased(joined, upperText);
}

std::u16string TvxTags::plainText() const {
    std::u16string out = unicodeCharsToWide(utf8ToUnicodeChars(tagKindCaption(kind)));
    out += u"\r\n";
    if (kind == tagKindUndefined) return out;
    for (const auto& t : tags) t->writeText(out);
    return out;
}

void TvxTags::copyAsText() const {
    auto chars = std::make_unique<TwChars>();
    chars->assign(wideToUnicodeChars(plainText()));
    vxSys().clipboardTakeUnicodeText(std::move(chars));
}

void TvxTags::writeHtml(std::string& out, const TtagsHtmlOptions& options) const {
    if (kind == tagKindUndefined) return;
    if (options.fullReferences)
        out += "<p>" + tagKindCaption(kind) + "</p><div style=\"margin-left:" + options.indentCss + "\">";
    for (const auto& t : tags) {
        if (!shownTagInfo(*t)) continue;
        const bool shortRef = t->isShortReference();
        if (shortRef ? !options.shortReferences : !options.fullReferences) continue;
        t->writeHtml(out, options.fullReferences);
    }
    if (options.fullReferences) out += "</div>";
}

void TvxTags::writeHtml(TvxFile& f, const TtagsHtmlOptions& options) const {
    std::string out;
    writeHtml(out, options);
    f.writeChars(out);
}

std::unique_ptr<TobjPart> TvxTags::clonePart(TObject*) const { return clone(); }

bool tagsEqual(const TvxTags* a, const TvxTags* b) {
    if (!a && !b) return true;
    if (!a) return b->kind == tagKindUndefined;
    if (!b) return a->kind == tagKindUndefined;
    return a->equals(*b);
}

bool hasTags(const TvxTags* list) { return list && list->kind != tagKindUndefined; }
bool hasTagEntries(const TvxTags* list) { return hasTags(list) && list->count() > 0; }

std::unique_ptr<TvxTags> readTagsOrNil(TvxFile& f) {
    needTagBytes(f, 4);
    int32_t kind = 0;
    f.readInt32(kind);
    if (kind == tagKindUndefined) return nullptr;
    auto list = std::make_unique<TvxTags>(kind);
    list->read(f);
    return list;
}

void writeTagsOrNil(TvxFile& f, const TvxTags* list) {
    if (list)
        list->write(f);
    else
        f.writeInt32(0);
}

void installTags() {
    registerPartMaker(TpartKind::docTags, [](TObject*, int32_t kind) { return std::make_unique<TvxTags>(kind); });
}

namespace {

// The module's initialisation: the program links the dialogs whole, so this runs before main.
const bool tagsInstalled = (installTags(), true);

}  // namespace

// ---- TvxAuthorRef -------------------------------------------------------------------------------

TvxAuthorRef::TvxAuthorRef(const std::u16string& linkText, const TvxTags& tags)
    : linkText(linkText), tags(tags.clone()) {}

bool TvxAuthorRef::equals(const std::u16string& text, const TvxTags* list) const {
    return linkText == text && tagsEqual(tags.get(), list);
}

void TvxAuthorRef::writeHtml(std::string& out, int32_t number, const TtagsHtmlOptions& options) const {
    out += "<p><a name=\"ref" + std::to_string(number + 1) + "\"></a></p>";
    tags->writeHtml(out, options);
    if (!linkText.empty())
        out += "<p><a href=\"" + urlOfUnicodeChars(wideToUnicodeChars(linkText)) + "\">see more ...</a></p>";
}

}  // namespace trevix
