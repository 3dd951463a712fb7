// The UI text table: help texts by numeric id, loaded from "ui.txt" in the program folder.
#pragma once

#include <functional>
#include <string>

namespace trevix {

// Builds the table from the file; an id that is out of range or used twice is reported through
// `showMessage` (a plain message box during start-up) and loading goes on. A missing or unreadable
// file gives an empty table without a message.
void loadUiTexts(const std::string& path, const std::function<void(const std::string&)>& showMessage = {});
// Builds the table from text already in memory (the scan of loadUiTexts).
void loadUiTextsFrom(const std::string& bytes, const std::function<void(const std::string&)>& showMessage = {});
void freeUiTexts();
// The text of an id; "" when the table does not exist or the id is outside 0 to maxUiTextId().
std::string uiText(int id);
constexpr int maxUiTextId() { return 1000; }

}  // namespace trevix
