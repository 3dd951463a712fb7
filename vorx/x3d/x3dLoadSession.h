// The bounds of one load. A file and everything it brings in (Inline files, prototype instances)
// may create work and memory in proportion to the bytes read, never in proportion to numbers
// that a few bytes can write (a prototype instantiating the one below twice, thirty times over).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "vorx/base/qorNonCopyable.h"
#include "vorx/x3d/qorX3DLexer.h"

namespace vorx {

class TX3DNode;

// A file that expands beyond what its size allows; the load fails as a whole.
class EX3DExpansionError : public EX3DError {
public:
    using EX3DError::EX3DError;
};

// Nodes that prototype instances of one load may create: a floor, plus so many per byte read.
inline constexpr int64_t expansionFloorNodes = 65536;
inline constexpr int64_t expansionNodesPerByte = 4;

// How deep the nodes of one load may nest: a floor, plus a level per so many bytes read, up to a
// ceiling. Each level takes stack while it is read and walked, so the depth is bounded by the file.
inline constexpr int32_t nestingFloorLevels = 512;
inline constexpr int64_t nestingBytesPerLevel = 4;
inline constexpr int32_t nestingCeilingLevels = 1 << 20;

// Node instances a traversal of a scene may visit: the same floor, plus so many per distinct node.
int64_t instanceBudget(int64_t distinctNodes);

// One load and the loads it starts (Inline files): the expansion budget and the Inline files
// already read, each shared by every Inline that names it.
class TX3DLoadSession : private TNonCopyable {
public:
    TX3DLoadSession();
    ~TX3DLoadSession();

    // The session of the load running on this thread, or nullptr.
    static TX3DLoadSession* current();

    void addFileBytes(int64_t bytes);
    // The nesting the files read so far allow.
    int32_t nestingAllowance() const;
    // Raises EX3DExpansionError when count more nodes go beyond the allowance.
    void chargeNodes(int64_t count);

    TX3DNode* inlineRoot(const std::string& key) const;
    void addInlineRoot(const std::string& key, TX3DNode* root);

private:
    void nodeDestroyed(TX3DNode* node);

    TX3DLoadSession* outer_;
    int64_t allowance_ = expansionFloorNodes;
    int64_t spent_ = 0;
    int64_t bytes_ = 0;
    std::unordered_map<std::string, TX3DNode*> inlineRoots_;
    std::unordered_map<TX3DNode*, std::string> inlineKeys_;
};

// Joins the load running on this thread, or starts one for as long as the scope lasts.
class TX3DLoadScope : private TNonCopyable {
public:
    TX3DLoadScope();
    ~TX3DLoadScope();
    TX3DLoadSession& session() { return *session_; }

private:
    TX3DLoadSession* own_ = nullptr;
    TX3DLoadSession* session_;
};

// One key per file, whatever the spelling of its URL: a local file by its canonical path
// (".", "..", repeated slashes and links resolved), anything else by its text without fragment.
std::string canonicalFileKey(const std::string& url);

}  // namespace vorx
