// A call that must raise an exception of a kind with a given message.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The call raises E (or a kind derived from it) whose what() is text; a failure says that it
// raised nothing, or the text it raised, and adds the note. Exceptions of other kinds pass on.
template <class E, class F>
void expectRaises(F&& call, const std::string& text, const std::string& note = {}) {
    try {
        call();
        ADD_FAILURE() << "raised nothing " << note;
    } catch (const E& e) {
        EXPECT_EQ(std::string(e.what()), text) << note;
    }
}
