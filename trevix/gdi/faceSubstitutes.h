// The faces of other systems that equations ask for by name, each with the installed face that
// stands in for it: "Cambria Math", "Cambria" and "Segoe UI Symbol".
#pragma once

namespace trevix {

struct TfaceSubstitute {
    const char* face;
    const char* substitute;
};
extern const TfaceSubstitute faceSubstitutes[3];

}  // namespace trevix
