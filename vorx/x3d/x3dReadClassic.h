// Reading a whole file in the classic encoding (VRML 1.0, VRML 97 and X3D classic) into a file
// root node: the header statements, the top-level statements, and the recovery that keeps what
// was read before a failing statement.
#pragma once

#include <memory>
#include <string>

#include "vorx/x3d/x3dFileRoot.h"

namespace vorx {

class TStream;
class TX3DLexer;

// The statements up to endToken into a new file root. With topLevel the header statements come
// first. For a whole file (endToken vtEnd) a read error in one statement is written as the
// warning "EReadFile: <message>" and the root keeps every statement before it.
TX3DFileRootNode* parseStatements(TX3DLexer& lexer, TX3DReaderNames& reader, TX3DToken endToken, bool topLevel);

// The file on stream, its signature first; the caller owns the root.
TX3DFileRootNode* readX3DClassic(TStream& stream, const std::string& baseUrl);
// Reads stream through a 1 MiB buffer; with ownsStream the stream is freed.
TX3DFileRootNode* loadX3DClassicStream(TStream* stream, bool ownsStream, const std::string& baseUrl);
// The file at url ("-" with allowStdIn: the standard input, based in the current folder). A
// compressed stream found while reading an uncompressed open is opened again as gzipped.
TX3DFileRootNode* loadX3DClassic(const std::string& url, bool allowStdIn, bool gzipped = false);

}  // namespace vorx
