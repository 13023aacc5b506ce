// The type-checked printf-style formatter for the game's wide texts and log lines.
// Supports %d %i %u %x %X %c %s %ls %hs %S %f %p and %%, with the flags "-0+ #", a width and
// a precision. A wide format's %s takes a string of either width. Arguments are checked
// against their conversion: a mismatch or a missing argument writes "<?>", never reads
// memory it was not given. Output is cut at kFormatCapUnits units.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace qv {

constexpr size_t kFormatCapUnits = 1024;

class FormatArg {
public:
    enum class Kind { Integer, Floating, Wide, Narrow, Pointer };

    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) FormatArg(T value)
        : kind_(Kind::Integer),
          integer_(static_cast<int64_t>(value)),
          integerBytes_(sizeof(T)),
          isSigned_(std::is_signed_v<T>) {}
    FormatArg(bool value) : FormatArg(static_cast<int>(value)) {}
    FormatArg(double value) : kind_(Kind::Floating), floating_(value) {}
    FormatArg(float value) : FormatArg(static_cast<double>(value)) {}
    FormatArg(const char16_t* text) : kind_(Kind::Wide), wide_(text ? text : u"(null)") {}
    FormatArg(std::u16string_view text) : kind_(Kind::Wide), wide_(text) {}
    FormatArg(const std::u16string& text) : kind_(Kind::Wide), wide_(text) {}
    FormatArg(const char* text) : kind_(Kind::Narrow), narrow_(text ? text : "(null)") {}
    FormatArg(std::string_view text) : kind_(Kind::Narrow), narrow_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::Narrow), narrow_(text) {}
    FormatArg(const void* pointer)
        : kind_(Kind::Pointer),
          integer_(static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer))) {}

    Kind kind() const { return kind_; }
    int64_t integer() const { return integer_; }
    bool isSigned() const { return isSigned_; }
    // The value as the unsigned integer of its own width (so -1 as an int is 4294967295).
    uint64_t unsignedValue() const;
    double floating() const { return floating_; }
    std::u16string_view wide() const { return wide_; }
    std::string_view narrow() const { return narrow_; }

private:
    Kind kind_;
    int64_t integer_ = 0;
    int integerBytes_ = 8;
    bool isSigned_ = true;
    double floating_ = 0.0;
    std::u16string_view wide_;
    std::string_view narrow_;
};

std::u16string formatWideArgs(std::u16string_view format, std::span<const FormatArg> args,
                              size_t capUnits = kFormatCapUnits);

template <typename... Args>
std::u16string formatWide(std::u16string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return formatWideArgs(format, {});
    } else {
        const FormatArg packed[] = {FormatArg(args)...};
        return formatWideArgs(format, packed);
    }
}

}  // namespace qv
