// Text, number, clock and file helpers used throughout the game. Wide text is UTF-16; the
// narrow side of the conversions is UTF-8, which stands in for the ANSI code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Conversions into caller buffers. A length of -1 means the source's length plus one. The
// last unit of the buffer always receives the terminator; a text that does not fit is cut.
int ansiToWide(char16_t* buffer, const char* text, int length);
int wideToAnsi(char* buffer, const char16_t* text, int length);
int ansiToWideChecked(char16_t* buffer, const char* text, int length);
int wideToAnsiChecked(char* buffer, const char16_t* text, int length);
void copyWideString(char16_t* buffer, const char16_t* text, int length);
void copyWideChars(char16_t* buffer, const char16_t* text, int count);
bool wstringToNarrow(const std::u16string& text, char* buffer, int size);
bool narrowToWString(const char* text, std::u16string& out);

std::u16string intToWString(int32_t value);
std::u16string intPtrToWString(const int32_t* value);
std::u16string floatToWString(float value);
// Cut toward zero; no decimals are ever written.
std::u16string doubleToWString(double value);
int32_t wstringToInt(std::u16string_view text);
uint32_t wstringToUnsigned(std::u16string_view text);

void splitWString(std::u16string_view text, char separator, std::vector<std::u16string>& pieces);
void trimWString(std::u16string& text);
// Replaces the first occurrence of the token only; texts fill one placeholder per call.
void replaceAll(std::u16string& text, std::u16string_view token, std::u16string_view replacement);

// The smallest prime at least n, clamped to 2 .. 31991.
uint32_t WFNextPrime(uint32_t n);
// Seconds of a high-resolution monotonic clock; meaningful only as a difference.
double WFGetTime();

// 0 on success. A rename never replaces an existing file.
int renameFile(const std::u16string& oldName, const std::u16string& newName);
int removeFile(const std::u16string& name);
// Narrow path of a wide file name ("\" becomes "/").
std::string nativePath(const std::u16string& name);

float vec3Distance(const float* a, const float* b);
