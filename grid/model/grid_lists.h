// The 'List' choice lists of the structure file as the grid reads them: a
// key's item text, an item text's key, and every item text in order.  List
// id -1 is none; a list that cannot be loaded answers as one without items.
// May yield: no.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The key of the first item whose text equals text (as names of at most 255
// characters); false when none does.
bool FindListItemKey(int16_t listId, const std::string& text, int32_t* key);
// The text of the first item whose key equals key; empty and false when none.
bool FindListItemText(int16_t listId, int32_t key, std::string* text);
// Empties texts, then appends the text of every item in order.
void AppendListItemTexts(int16_t listId, std::vector<std::string>* texts);
