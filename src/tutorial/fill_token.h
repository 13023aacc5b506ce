// Token filling for the tutorial's texts: every occurrence of the token is replaced (the
// foundation's replaceAll stops at the first, which a text naming a player twice outgrows).
#pragma once

#include <string>
#include <string_view>

inline void fillToken(std::u16string& text, std::u16string_view token, std::u16string_view value) {
    if (token.empty()) {
        return;
    }
    for (size_t at = text.find(token); at != std::u16string::npos;
         at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}
