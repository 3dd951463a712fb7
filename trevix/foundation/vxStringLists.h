// The program's string lists: an integer-keyed object map, a sorted list without duplicates,
// a named list with a current position, and the list of text lines read from and written to files.
// None of them owns the objects attached to its strings.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/stringList.h"

namespace trevix {

// A map from int32 keys to object references, kept as the keys' decimal texts in the order in
// which they were added.
class Tint2objs : public TStringList {
public:
    // Attaches obj to the key, appending the key when it is new.
    void setObject(int32_t key, TObject* obj);
    // The object attached to the key, nullptr when the key is absent.
    TObject* getObject(int32_t key) const;

private:
    int32_t indexOfKey(int32_t key) const;
};

// Sorted; adding a string equal to one already present (ignoring letter case) does nothing.
class TuniqueStringList : public TStringList {
public:
    TuniqueStringList();
};

// A list with a label and a current position.
class TstringListD : public TStringList {
public:
    std::string name;
    int32_t current = 0;

    // The string at current, or an empty string when current lies outside the list.
    void currentString(std::string& s) const;
};

// Lines of a text file. Files without a byte-order mark are read as UTF-8 (as ANSI when they
// are not valid UTF-8).
class TvxStringList : public TStringList {
public:
    TvxStringList();
    // Writes every line's bytes as stored, each followed by lineBreak, the last one included:
    // no byte-order mark and no change of encoding. An existing file is replaced.
    void saveToFile(const std::string& fileName) const override;
};

}  // namespace trevix
