/*
 * Holds conversions between UTF-8 and UTF-16 into caller buffers and strings, decimal formatting
 * and parsing, splitting, trimming and placeholder replacement. It also holds a sieve-backed prime
 * search and thin wrappers over the platform clock and file calls. ansiToWide and wideToAnsi cut
 * the result to fit, zero the last buffer unit, and return the full length plus one only when the
 * whole text fitted, else 0. Number parsing goes through one reader that saturates instead of
 * overflowing.
 */
#include "foundation/string_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/text.h"

namespace {

size_t wideLength(const char16_t* text) {
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// Length of the longest prefix of a UTF-8 text no longer than limit that ends on a
// character boundary.
size_t utf8Prefix(const std::string& text, size_t limit) {
    if (text.size() <= limit)
        return text.size();
    // Walks back from limit over continuation bytes (10xxxxxx) so a multi-byte character is never
    // split. For example, "aé" is 61 C3 A9, and a limit of 2 lands on A9, so the cut backs up to 1
    // and keeps "a".
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

bool isBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

}  // namespace

int ansiToWide(char16_t* buffer, const char* text, int length) {
    if (buffer == nullptr || text == nullptr)
        return 0;
    const size_t sourceLength = std::strlen(text);
    // With -1 the length comes from the source's byte count plus one; UTF-16 never needs more
    // units than UTF-8 has bytes, so the whole text then fits.
    if (length < 0)
        length = static_cast<int>(sourceLength) + 1;
    if (length == 0)
        return 0;
    const std::u16string wide = qv::utf8ToUtf16(std::string_view(text, sourceLength));
    const bool fits = wide.size() + 1 <= static_cast<size_t>(length);
    const size_t count = std::min(wide.size(), static_cast<size_t>(length - 1));
    std::copy_n(wide.data(), count, buffer);
    buffer[count] = 0;
    buffer[length - 1] = 0;
    // Example: "abc" into a length of 3 leaves "ab" and the terminator and returns 0; a length of
    // 4 returns 4.
    return fits ? static_cast<int>(wide.size() + 1) : 0;
}

int wideToAnsi(char* buffer, const char16_t* text, int length) {
    if (buffer == nullptr || text == nullptr)
        return 0;
    const size_t sourceLength = wideLength(text);
    // Here -1 counts UTF-16 units, which may be fewer than the UTF-8 bytes. "é" is one unit but
    // two bytes, so a length of 2 leaves an empty buffer and returns 0.
    if (length < 0)
        length = static_cast<int>(sourceLength) + 1;
    if (length == 0)
        return 0;
    const std::string narrow = qv::utf16ToUtf8(std::u16string_view(text, sourceLength));
    const bool fits = narrow.size() + 1 <= static_cast<size_t>(length);
    const size_t count = utf8Prefix(narrow, static_cast<size_t>(length - 1));
    std::memcpy(buffer, narrow.data(), count);
    buffer[count] = 0;
    buffer[length - 1] = 0;
    return fits ? static_cast<int>(narrow.size() + 1) : 0;
}

int ansiToWideChecked(char16_t* buffer, const char* text, int length) {
    if (buffer == nullptr || text == nullptr || length == 0)
        return 0;
    return ansiToWide(buffer, text, length);
}

int wideToAnsiChecked(char* buffer, const char16_t* text, int length) {
    if (buffer == nullptr || text == nullptr || length == 0)
        return 0;
    return wideToAnsi(buffer, text, length);
}

void copyWideString(char16_t* buffer, const char16_t* text, int length) {
    if (buffer == nullptr || text == nullptr || length == 0)
        return;
    if (length < 0) {
        const size_t n = wideLength(text);
        // A negative length copies the text up to and including its terminator, whatever its
        // length.
        std::copy_n(text, n + 1, buffer);
        return;
    }
    copyWideChars(buffer, text, length);
    buffer[length - 1] = 0;
}

void copyWideChars(char16_t* buffer, const char16_t* text, int count) {
    // At most count units are copied, and the rest up to count is zero-padded. A text of count
    // units or more gets no terminator here, which is why copyWideString sets the last unit
    // itself.
    int i = 0;
    for (; i < count && text[i] != 0; ++i)
        buffer[i] = text[i];
    for (; i < count; ++i)
        buffer[i] = 0;
}

bool wstringToNarrow(const std::u16string& text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return false;
    const std::string narrow = qv::utf16ToUtf8(text);
    const size_t count = utf8Prefix(narrow, static_cast<size_t>(size - 1));
    std::memcpy(buffer, narrow.data(), count);
    buffer[count] = 0;
    return true;
}

bool narrowToWString(const char* text, std::u16string& out) {
    if (text == nullptr)
        return false;
    out = qv::utf8ToUtf16(text);
    return true;
}

std::u16string intToWString(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string intPtrToWString(const int32_t* value) {
    return intToWString(value ? *value : 0);
}

std::u16string floatToWString(float value) {
    return qv::formatWide(u"%f", value);
}

std::u16string doubleToWString(double value) {
    if (std::isnan(value))
        return intToWString(0);
    // Example: -2.7 gives "-2", 1e12 gives "2147483647" and NaN gives "0"; infinities are clamped
    // to the limits too.
    const double cut = std::trunc(value);
    const double low = std::numeric_limits<int32_t>::min();
    const double high = std::numeric_limits<int32_t>::max();
    return intToWString(static_cast<int32_t>(std::clamp(cut, low, high)));
}

namespace {

// Leading blanks, an optional sign and decimal digits; magnitude saturates at the limit.
struct ParsedNumber {
    bool negative = false;
    uint64_t magnitude = 0;
    bool overflow = false;
    bool anyDigits = false;
};

ParsedNumber parseDecimal(std::u16string_view text, uint64_t limit) {
    ParsedNumber result;
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        result.negative = text[i] == u'-';
        ++i;
    }
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        result.anyDigits = true;
        result.magnitude = result.magnitude * 10 + (text[i] - u'0');
        // Saturating at limit + 1 keeps the magnitude from wrapping and still tells callers the
        // value went past the limit.
        if (result.magnitude > limit) {
            result.overflow = true;
            result.magnitude = limit + 1;
        }
    }
    return result;
}

}  // namespace

int32_t wstringToInt(std::u16string_view text) {
    // The limit is 2^31 so that "-2147483648" is reachable; "2147483648" then exceeds the int32
    // maximum and clamps. Parsing stops at the first non-digit, and text with no digits gives 0.
    const ParsedNumber n = parseDecimal(text, uint64_t{1} << 31);
    if (n.negative) {
        return n.magnitude >= (uint64_t{1} << 31) ? std::numeric_limits<int32_t>::min()
                                                  : -static_cast<int32_t>(n.magnitude);
    }
    return n.magnitude > uint64_t(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(n.magnitude);
}

uint32_t wstringToUnsigned(std::u16string_view text) {
    const ParsedNumber n = parseDecimal(text, std::numeric_limits<uint32_t>::max());
    if (n.overflow)
        return std::numeric_limits<uint32_t>::max();
    const auto value = static_cast<uint32_t>(n.magnitude);
    // A minus sign wraps modulo 2^32, so "-1" gives 4294967295, while an overflow of either sign
    // gives the maximum.
    return n.negative ? uint32_t(0) - value : value;
}

void splitWString(std::u16string_view text, char separator, std::vector<std::u16string>& pieces) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(separator));
    size_t start = 0;
    // Appends at least one piece and never clears pieces. An empty text adds one empty piece, and
    // "a,,b" adds "a", "" and "b".
    while (true) {
        const size_t end = text.find(unit, start);
        if (end == std::u16string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void trimWString(std::u16string& text) {
    size_t front = 0;
    while (front < text.size() && (text[front] == u' ' || text[front] == u'\n'))
        ++front;
    size_t back = text.size();
    while (back > front &&
           (text[back - 1] == u' ' || text[back - 1] == u'\n' || text[back - 1] == u'\t')) {
        --back;
    }
    text = text.substr(front, back - front);
}

void replaceAll(std::u16string& text, std::u16string_view token, std::u16string_view replacement) {
    if (token.empty())
        return;
    const size_t at = text.find(token);
    if (at != std::u16string::npos)
        text.replace(at, token.size(), replacement);
}

namespace {

// Bit b of word w stands for the number 3 + 32 * w + b.
constexpr uint32_t kSieveWords = 1000;
constexpr uint32_t kLargestPrime = 31991;

std::array<uint32_t, kSieveWords> buildSieve() {
    std::array<uint32_t, kSieveWords> bits{};
    // 0x55555555 sets the even bits, which stand for the odd numbers 3, 5, 7 and so on, so even
    // numbers start out as composite.
    bits.fill(0x55555555u);
    auto isSet = [&](uint32_t n) { return (bits[(n - 3) / 32] >> ((n - 3) % 32)) & 1u; };
    const uint32_t end = 3 + 32 * kSieveWords;
    for (uint32_t p = 3; p < end; ++p) {
        if (!isSet(p))
            continue;
        for (uint32_t m = 2 * p; m < end; m += p)
            bits[(m - 3) / 32] &= ~(1u << ((m - 3) % 32));
        // Sieving by primes up to 179 (179 * 179 = 32041) covers every number in the table, which
        // ends below 32003.
        if (p * p >= kLargestPrime)
            break;
    }
    return bits;
}

}  // namespace

uint32_t WFNextPrime(uint32_t n) {
    if (n <= 2)
        return 2;
    if (n >= kLargestPrime)
        return kLargestPrime;
    static const std::array<uint32_t, kSieveWords> sieve = buildSieve();
    // Example: n = 24 passes 24 to 28 (even or multiples of 3 or 5) and returns 29.
    for (uint32_t candidate = n; candidate < 3 + 32 * kSieveWords; ++candidate) {
        const uint32_t bit = candidate - 3;
        if ((sieve[bit / 32] >> (bit % 32)) & 1u)
            return candidate;
    }
    return kLargestPrime;
}

double WFGetTime() {
    return qv::monotonicSeconds();
}

std::string nativePath(const std::u16string& name) {
    return qv::toNativePath(qv::utf16ToUtf8(name));
}

int renameFile(const std::u16string& oldName, const std::u16string& newName) {
    return qv::renameNoReplace(nativePath(oldName), nativePath(newName));
}

int removeFile(const std::u16string& name) {
    return qv::removePath(nativePath(name));
}

float vec3Distance(const float* a, const float* b) {
    // Working in long double keeps the differences and squares of large floats from overflowing
    // before the square root.
    const long double dx = static_cast<long double>(a[0]) - b[0];
    const long double dy = static_cast<long double>(a[1]) - b[1];
    const long double dz = static_cast<long double>(a[2]) - b[2];
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}
