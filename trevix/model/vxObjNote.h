// TobjNote: the note of an object, a whole doc of its own that the window shows in its note
// pane beside the object's doc. The note keeps its doc serialised in a memory stream inside the
// object, so that it travels with the object through the object stream, the clipboard and
// copies; the doc itself is loaded from the stream only while it is needed (shown, searched,
// exported, copied) and is released again afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

class TcDoc;

class T2obj;
class TusedFiles;
class TfocWindow;

class TobjNote : public TObject, public TobjPart, public TdocOwner {
public:
    explicit TobjNote(T2obj* owner);
    // The doc is released, then the stream freed.
    ~TobjNote() override;
    TobjNote(const TobjNote&) = delete;
    TobjNote& operator=(const TobjNote&) = delete;

    // ---- the part: an int32 size, then the doc file's bytes
    void readPart(TvxFile& f) override;
    // A note shown in the owner's window first takes the pane's changes into its stream.
    void writePart(TvxFile& f) const override;
    // A note for the other owner whose doc is a sub-doc of this one (empty for an empty note).
    std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const override;
    bool isKept() const override { return !isEmpty(); }
    void endForDelete() override { deleteNote(); }

    // ---- the doc's owner
    Role docRole() const override { return Role::note; }
    bool storesDocInside() const override { return true; }
    void saveDocInside(Tfocus& doc) override;
    Tfocus* hostDoc() const override;
    TCSystem* hostContainer() const override;

    void copyTo(TobjNote& other) const;
    void deleteNote();
    bool isEmpty() const;
    void loadNoteDoc();
    // The same with the system's quick load on.
    void loadNoteDocQuiet();
    void releaseNoteDoc();
    bool isShown() const;
    // The owner's doc, or a doc above it through slide owners and slide edits, is a note doc.
    bool isInsideNote() const;
    void show();
    void hide();
    void collectUsedFiles(TusedFiles& set);
    bool containsText(const std::u16string& text);
    // The note doc's text in an exported page and in the intermediate doc, one paragraph a line.
    void writeHtml(TvxFile& f, ThtmlWriterServices& writer);
    void writeCDoc(TcDoc& cdoc);
    void settle();
    bool consumeChanged();

    T2obj* owner;  // not owned
    mutable TMemoryStream noteStream;
    uint8_t noteChanged = 0;
    // Loaded on demand; it is the cache's entry while loaded and is freed when released.
    mutable std::unique_ptr<Tfocus> noteDoc;

private:
    TfocWindow* ownerWindow() const;
    // Runs work on the loaded doc, loading it (quietly when asked) and releasing it afterwards
    // when it was not loaded before; nothing for an empty note.
    template <class F>
    void withDoc(bool quiet, F&& work);
};

// The maker of the note part, which the model registers at start-up.
void registerObjNoteMaker();

}  // namespace trevix
