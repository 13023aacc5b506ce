// Characters of the text controls' UTF-16 text: a surrogate pair (a character outside the
// basic plane) is one character, so that no edit, limit or caret position splits it. A lone
// surrogate unit counts as a character of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace text_units {

inline bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether the units at i and i + 1 form a pair.
inline bool pairAt(std::u16string_view text, size_t i) {
    return i + 1 < text.size() && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1]);
}

// Whether position p lies between the two units of a pair.
inline bool splitsPair(std::u16string_view text, size_t p) {
    return p > 0 && pairAt(text, p - 1);
}

// The position after the character that starts at p (p < size).
inline size_t nextCharEnd(std::u16string_view text, size_t p) {
    return p + (pairAt(text, p) ? 2 : 1);
}

// The position where the character that ends at p starts (p > 0).
inline size_t previousCharStart(std::u16string_view text, size_t p) {
    return p >= 2 && pairAt(text, p - 2) ? p - 2 : p - 1;
}

inline size_t charCount(std::u16string_view text) {
    size_t count = 0;
    for (size_t p = 0; p < text.size(); p = nextCharEnd(text, p)) {
        ++count;
    }
    return count;
}

// How many units the first `chars` characters take (all of them when there are fewer).
inline size_t unitsOfChars(std::u16string_view text, size_t chars) {
    size_t p = 0;
    for (size_t n = 0; n < chars && p < text.size(); ++n) {
        p = nextCharEnd(text, p);
    }
    return p;
}

}  // namespace text_units
