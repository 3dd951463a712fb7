// How the integer number field reads its text as a value, limits it to its range (held at a
// limit or circling round), steps it, writes it back as text, tells whether the text needs
// correcting, and which characters may be typed. Nothing here raises for any text.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

class TspinIntRules {
public:
    int32_t MinValue = 0;  // equal limits: no limit
    int32_t MaxValue = 0;
    int32_t Increment = 1;
    bool ValueCircle = false;
    bool emptyAllowed = false;  // an empty text stands for emptyValue
    int32_t emptyValue = 0;

    // The text as a decimal integer with an optional sign; 0 for any other text.
    int32_t rawValue(const std::string& text) const;
    int32_t clamp(int32_t v) const;
    int32_t value(const std::string& text) const { return clamp(rawValue(text)); }
    // The text that writing v gives.
    std::string textOf(int32_t v) const;
    bool needsCorrection(const std::string& text) const;
    // The text after one step up or down.
    std::string stepped(const std::string& text, bool up) const;
    // Sign, digits and control characters other than carriage return.
    static bool charAccepted(char16_t c);
};

}  // namespace trevix
