// The chat word list and the filter that masks its words in every chat line sent or received:
// each listed word, wherever it appears and in any mix of upper and lower case, becomes a run
// of "*" of its length.
#pragma once

#include <string>
#include <vector>

// Appends the masked words, longer forms before the words they contain.
void buildChatWordList(std::vector<std::u16string>& words);

// Masks every occurrence of each word of the list, in list order, in place; the text keeps its
// length. Only A to Z are folded to lower case for the search.
void filterChatText(const std::vector<std::u16string>& words, std::u16string& text);
