#include "vorx/x3d/x3dReadClassic.h"

#include <algorithm>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDownload.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/qorX3DLexer.h"
#include "vorx/x3d/x3dGzipStream.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dNodesIO.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

namespace {

void parseHeader(TX3DLexer& lexer, TX3DReaderNames& reader, TX3DFileRootNode& root) {
    if (reader.version.major > 2) {
        if (lexer.tokenIsKeyword(vkPROFILE)) {
            lexer.nextToken();
            lexer.checkTokenIs(vtName, "X3D profile name");
            root.profile = lexer.tokenName();
            lexer.nextToken();
        } else {
            writelnWarning("X3d", "PROFILE missing");
        }
        while (lexer.tokenIsKeyword(vkCOMPONENT)) {
            lexer.nextToken();
            lexer.checkTokenIs(vtName, "X3D component name");
            const std::string name = lexer.tokenName();
            lexer.nextToken();
            lexer.checkTokenIs(vtColon);
            lexer.nextToken();
            lexer.checkTokenIs(vtInteger, "X3D component level");
            root.components.put(name, int32_t(lexer.tokenInteger()));
            lexer.nextToken();
        }
        while (lexer.tokenIsKeyword(vkUNIT)) {
            lexer.nextToken();
            lexer.checkTokenIs(vtName, "X3D unit category");
            const std::string category = lexer.tokenName();
            lexer.nextToken();
            lexer.checkTokenIs(vtName, "X3D unit name");
            const std::string unitName = lexer.tokenName();
            lexer.nextToken();
            lexer.checkTokenIsSet({vtFloat, vtInteger}, "X3D unit conversion factor (double-precision float)");
            const long double factor =
                lexer.token() == vtFloat ? lexer.tokenFloat() : (long double)lexer.tokenInteger();
            reader.unitConversion(category, factor);
            if (category == "length") {
                root.lengthUnitName = unitName;
                root.lengthUnitFactor = double(factor);
            }
            lexer.nextToken();
        }
        root.scale = float(reader.lengthConversionFactor);
    }
    bool warned = false;
    while (lexer.tokenIsKeyword(vkMETA)) {
        if (!warned && reader.version.major < 3) {
            writelnWarning("X3d", "META disallowed");
            warned = true;
        }
        lexer.nextTokenForceVTString();
        const std::string key = lexer.tokenString();
        lexer.nextTokenForceVTString();
        const std::string value = lexer.tokenString();
        root.setMeta(key, value);
        lexer.nextToken();
    }
}

}  // namespace

TX3DFileRootNode* parseStatements(TX3DLexer& lexer, TX3DReaderNames& reader, TX3DToken endToken, bool topLevel) {
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", reader.baseUrl));
    root->versionKnown = true;
    root->version = reader.version;
    if (topLevel) parseHeader(lexer, reader, *root);
    int32_t position = 0;
    try {
        while (lexer.token() != endToken) {
            if (parseRouteImportExport(lexer, reader, *root, position) ||
                parsePrototype(lexer, reader, *root, position)) {
                ++position;
                continue;
            }
            TX3DNode* node = parseNode(lexer, reader, false);
            node->positionInParent = position++;
            root->fdChildren->add(node);
            if (topLevel) TX3DFileRootNode::checkTopLevelNode(node);
        }
    } catch (const EX3DClassicReadError& e) {
        if (endToken != vtEnd) throw;
        writelnWarning("X3d", "EReadFile: " + e.message());
    }
    if (topLevel) reader.extractNames(root->prototypeNames, root->exportedNames, root->importedNames);
    return root.release();
}

namespace {

// The size of a stream that knows it; a pipe or a stream that cannot tell counts nothing.
int64_t streamSizeOrZero(TStream& stream) {
    try {
        return std::max<int64_t>(stream.size(), 0);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

TX3DFileRootNode* readX3DClassic(TStream& stream, const std::string& baseUrl) {
    TX3DLoadScope load;
    load.session().addFileBytes(streamSizeOrZero(stream));
    TX3DLexer lexer(&stream, false);
    TX3DReaderNames reader(baseUrl, lexer.version(), true);
    return parseStatements(lexer, reader, vtEnd, true);
}

TX3DFileRootNode* loadX3DClassicStream(TStream* stream, bool ownsStream, const std::string& baseUrl) {
    TBufferedCharStream buffered(stream, ownsStream);
    return readX3DClassic(buffered, baseUrl);
}

TX3DFileRootNode* loadX3DClassic(const std::string& url, bool allowStdIn, bool gzipped) {
    if (allowStdIn && url == "-") {
        THandleStream* input = stdInStream();
        if (!input) throw Exception("Standard input unavailable");
        return loadX3DClassicStream(input, false, currentFolderUri());
    }
    const std::string baseUrl = toAbsoluteUri(url);
    if (gzipped) return loadX3DClassicStream(openX3DStream(baseUrl, true).release(), true, baseUrl);
    try {
        return loadX3DClassicStream(openX3DStream(baseUrl, false).release(), true, baseUrl);
    } catch (const EX3DGzipCompressed&) {
        return loadX3DClassicStream(openX3DStream(baseUrl, true).release(), true, baseUrl);
    }
}

}  // namespace vorx
