// Conversions between the game's UTF-16 text and the UTF-8 used at operating-system
// boundaries (file names, standard output, narrow text files).
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Invalid sequences become U+FFFD; the conversions never fail.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace qv
