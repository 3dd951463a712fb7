// The words of a command line as its splitters gather them, one character at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// A word starts with its first character or opening quote (so "" is an empty word) and ends at
// a separator; separators in a row make no words.
class TcommandWords {
public:
    void add(char c) {
        word_ += c;
        inWord_ = true;
    }
    void startWord() { inWord_ = true; }
    void endWord() {
        if (inWord_) words_.push_back(word_);
        word_.clear();
        inWord_ = false;
    }
    std::vector<std::string> finish() {
        endWord();
        return std::move(words_);
    }

private:
    std::vector<std::string> words_;
    std::string word_;
    bool inWord_ = false;
};

}  // namespace platform
