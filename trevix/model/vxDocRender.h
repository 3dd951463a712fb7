// Rendering a doc file into a picture file without windows: the program's "--render DOC OUT"
// command. The picture shows the doc's used rectangle at 96 pixels per inch; the output's
// extension chooses PNG (".png") or an enhanced metafile holding the picture (".emf").
#pragma once

#include <string>

namespace trevix {

class Tdib32Files;

// Exit codes of the command.
inline constexpr int renderDone = 0;
inline constexpr int renderUsage = 1;
inline constexpr int renderDocFailed = 2;
inline constexpr int renderPictureFailed = 3;

// Loads the doc and writes the picture; the exit code, with the reason in message when it is not
// renderDone. Raster pictures go through the installed picture writer (vxDocPictures.h).
int renderDocFile(const std::string& docPath, const std::string& outPath, std::string& message);

// The user folder of the library that holds the doc being rendered without a system object (the
// folder above the doc's library folder, ending in "/"); empty while none is rendered. Pictures
// of the doc's items are found there.
const std::string& renderUserFolder();
// The icon library of the shared-elements folder that user folder works with, while a doc is
// rendered without a system object; nullptr otherwise. Symbols show their pictures from it.
Tdib32Files* renderIconLibrary();

// Whether the command line asks for a render ("--render" as the first argument).
bool isRenderCommand(int argc, char** argv);
// Runs the command with the program's modules set up; failures are told on stderr.
int renderCommand(int argc, char** argv);

}  // namespace trevix
