// Whole X3D files read from and written to text in memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vorx/base/qorStreams.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dWrite.h"
#include "x3dTestSupport.h"

namespace x3dtest {

inline std::unique_ptr<TX3DFileRootNode> readClassicText(const std::string& text,
                                                         const std::string& baseUrl = "file:///test/a.x3dv") {
    TMemoryStream s;
    s.writeBuffer(text.data(), int64_t(text.size()));
    s.setPosition(0);
    return std::unique_ptr<TX3DFileRootNode>(readX3DClassic(s, baseUrl));
}

inline std::unique_ptr<TX3DFileRootNode> readXmlText(const std::string& text) {
    TMemoryStream s;
    s.writeBuffer(text.data(), int64_t(text.size()));
    s.setPosition(0);
    return std::unique_ptr<TX3DFileRootNode>(readX3DXml(s, "file:///test/a.x3d"));
}

inline std::string save(TX3DFileRootNode* root, TX3DEncoding encoding) {
    TMemoryStream out;
    saveX3D(root, out, "", "", x3dSaveVersion(root), encoding);
    return streamText(out);
}

// A classic text through both encodings: read and written again to the letter, written as XML, and
// that read back and written again to the letter, with no warning on the way.
struct RoundTrip {
    std::unique_ptr<TX3DFileRootNode> root;
    std::string xml;
    std::unique_ptr<TX3DFileRootNode> fromXml;
};

inline RoundTrip roundTripClassic(const std::string& classic, const Warnings& warnings) {
    RoundTrip trip;
    trip.root = readClassicText(classic);
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
    EXPECT_EQ(save(trip.root.get(), xeClassic), classic);
    trip.xml = save(trip.root.get(), xeXML);
    trip.fromXml = readXmlText(trip.xml);
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
    EXPECT_EQ(save(trip.fromXml.get(), xeXML), trip.xml);
    return trip;
}

}  // namespace x3dtest
