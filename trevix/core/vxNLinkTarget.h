// The link record that an N-line entry carries, as the entry sees it.
//
// The full link record (doc links, gate docs, special targets, following, resolving against the
// docs) belongs to the text layer, which installs its factory with TNLinkTargetBase::setFactory. The
// core's own record, TplainLinkTarget, knows doc ids and object paths: enough for N-line files.
#pragma once

#include "trevix/foundation/vxTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace trevix {

class TvxFile;
class TNLink;

// What a link record names for an N-line list: a doc id, or the file name of an N-line.
struct TNLinkTarget {
    std::string docId;
    std::string nLineName;
};

class TNLinkTargetBase : public TObject {
public:
    // kind 0 empty, 2 doc of the library, 4 gate doc, 6 special target (URL, path, N-line file);
    // odd kinds own their target doc.
    virtual uint8_t kind() const = 0;
    // 0-1 give 0, 2-3 give 1 (doc), 4-5 give 2, 6-7 give 0, 8 and above the kind minus 7.
    uint8_t kindGroup() const;
    bool refersToDoc() const { return kind() >= 2 && kind() <= 5; }

    virtual void setDocTarget(const std::string& id, bool checkFile) = 0;
    virtual void setObjPathTarget(const TUnicodeCharArray& text) = 0;
    virtual std::string targetId() const = 0;
    virtual TUnicodeCharArray outside() const = 0;
    virtual bool allowsQuantity() const = 0;
    virtual bool targetFileExists() const = 0;
    virtual void resolve() {}
    virtual void refresh(bool reResolve) { (void)reResolve; }
    virtual void read(TvxFile& f) = 0;
    virtual void write(TvxFile& f) const = 0;
    virtual std::unique_ptr<TNLinkTargetBase> clone() const = 0;
    // A copy made for another link belongs to that link.
    virtual void setLinkOwner(TNLink* owner) { (void)owner; }

    using Factory = std::function<std::unique_ptr<TNLinkTargetBase>(TNLink* owner)>;
    static void setFactory(Factory factory);
    static std::unique_ptr<TNLinkTargetBase> make(TNLink* owner);
};

class TplainLinkTarget : public TNLinkTargetBase {
public:
    uint8_t kind() const override { return kind_; }
    void setDocTarget(const std::string& id, bool checkFile) override;
    void setObjPathTarget(const TUnicodeCharArray& text) override;
    std::string targetId() const override { return id_; }
    TUnicodeCharArray outside() const override { return outside_; }
    bool allowsQuantity() const override { return false; }
    bool targetFileExists() const override;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    std::unique_ptr<TNLinkTargetBase> clone() const override;

private:
    uint8_t kind_ = 0;
    uint8_t docFlag_ = 0;
    std::string id_;
    TUnicodeCharArray outside_;
};

// The quantity that a link may own; the text layer's quantity object implements it.
class TNLinkQuantity : public TObject {
public:
    virtual void read(TvxFile& f) = 0;
    virtual void write(TvxFile& f) const = 0;
    virtual std::unique_ptr<TNLinkQuantity> clone() const = 0;

    using Factory = std::function<std::unique_ptr<TNLinkQuantity>(TNLink* owner)>;
    static void setFactory(Factory factory);
    // nullptr while no quantity objects are available.
    static std::unique_ptr<TNLinkQuantity> make(TNLink* owner);
};

}  // namespace trevix
