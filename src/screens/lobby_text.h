// The lobby's text helpers: filling a language text's tokens in one pass, so that a value that
// itself holds a token is shown as written, and showing names and chat lines from the server
// with line breaks and control characters as blanks.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

struct LobbyToken {
    std::u16string_view token;
    std::u16string_view value;
};

// Every occurrence of every token, left to right; the values are never searched.
std::u16string fillTokens(std::u16string_view text, std::initializer_list<LobbyToken> tokens);

// The text with every control character (line breaks included) replaced by a blank.
std::u16string shownText(std::u16string_view text);
