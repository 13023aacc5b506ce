// The framework's failure codes and the keys of the texts that explain them to the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The "d3dapp." text key for a failure code; the generic text for any code not listed.
const char16_t* errorTextKey(int32_t code);

// The longest message the error box carries, in UTF-16 units; longer texts are cut.
constexpr size_t kErrorMessageCapacity = 511;
std::u16string boundedErrorMessage(const std::u16string& text);
