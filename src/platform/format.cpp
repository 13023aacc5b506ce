/*
 * Implements the printf-style formatter over UTF-16 text with typed arguments. formatWideArgs
 * walks the format and copies plain text. It parses each % into a Spec of flags, width, precision
 * and conversion, skipping length modifiers, and takes the next argument in order. formatOne
 * checks the argument's kind against the conversion and hands it to formatInteger, formatFloating,
 * or the string, character and pointer cases. A refused conversion becomes "<?>" and still uses up
 * its argument. Space padding to the width is applied afterwards to every piece, and all output is
 * bounded by capUnits.
 */
#include "platform/format.h"

#include <cstdio>

#include "platform/text.h"

namespace qv {

// Integers are stored sign-extended in 64 bits, so the high bytes are masked off to recover the
// value at its declared width. Example: int -1 has integerBytes_ 4, so the mask is 0xFFFFFFFF and
// the result is 4294967295. Widths of 8 return the bits unmasked, which also keeps the shift below
// 64.
uint64_t FormatArg::unsignedValue() const {
    if (integerBytes_ >= 8) {
        return static_cast<uint64_t>(integer_);
    }
    const uint64_t mask = (uint64_t{1} << (8 * integerBytes_)) - 1;
    return static_cast<uint64_t>(integer_) & mask;
}

namespace {

struct Spec {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    size_t width = 0;
    // -1 means no precision was written; a '.' followed by no digits sets it to 0.
    int precision = -1;
    char16_t conversion = 0;
};

constexpr std::u16string_view kBadArgument = u"<?>";

std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Builds the digits most significant first by prepending each one. The do-while emits a single '0'
// for zero. Example: 255 in base 16 gives "ff".
std::u16string digits(uint64_t value, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string out;
    do {
        out.insert(out.begin(), static_cast<char16_t>(set[value % base]));
        value /= base;
    } while (value != 0);
    return out;
}

std::u16string formatInteger(const Spec& spec, const FormatArg& arg) {
    std::u16string sign;
    std::u16string body;
    switch (spec.conversion) {
        case u'd':
        case u'i': {
            // An unsigned argument is never negative, even above the largest signed 64-bit value.
            const bool negative = arg.isSigned() && arg.integer() < 0;
            // Negating in unsigned arithmetic also handles the most negative int64, whose
            // magnitude 9223372036854775808 has no positive int64 value.
            const uint64_t magnitude =
                negative ? uint64_t(0) - static_cast<uint64_t>(arg.integer()) : arg.unsignedValue();
            body = digits(magnitude, 10, false);
            if (negative) {
                sign = u"-";
            } else if (spec.plus) {
                sign = u"+";
            } else if (spec.space) {
                sign = u" ";
            }
            break;
        }
        case u'u':
            body = digits(arg.unsignedValue(), 10, false);
            break;
        case u'x':
        case u'X':
            body = digits(arg.unsignedValue(), 16, spec.conversion == u'X');
            // The 0x prefix is added only for nonzero values. It is kept in sign so that zero
            // padding goes between the prefix and the digits.
            if (spec.alternate && arg.unsignedValue() != 0) {
                sign = spec.conversion == u'X' ? u"0X" : u"0x";
            }
            break;
    }
    // Precision sets a minimum digit count: %.3d of 7 gives "007".
    if (spec.precision >= 0 && body.size() < static_cast<size_t>(spec.precision)) {
        body.insert(0, spec.precision - body.size(), u'0');
    }
    // Zero padding fills the width after the sign or prefix, and is skipped with left alignment or
    // a precision. Example: %05d of -42 gives sign "-" and body "42"; 1 + 2 < 5, so two zeros make
    // "-0042".
    if (spec.zeroPad && !spec.leftAlign && spec.precision < 0 &&
        sign.size() + body.size() < spec.width) {
        body.insert(0, spec.width - sign.size() - body.size(), u'0');
    }
    return sign + body;
}

// Rebuilds a narrow printf format from the spec and lets snprintf render it. Width is capped at
// 512 and precision at 60 to keep the text within the 640-byte buffer.
std::u16string formatFloating(const Spec& spec, double value) {
    std::string format = "%";
    if (spec.plus)
        format += '+';
    if (spec.space)
        format += ' ';
    if (spec.alternate)
        format += '#';
    if (spec.zeroPad && !spec.leftAlign)
        format += '0';
    if (spec.width > 0)
        format += std::to_string(std::min<size_t>(spec.width, 512));
    if (spec.precision >= 0) {
        format += '.';
        format += std::to_string(std::min(spec.precision, 60));
    }
    // Only f, F, e, E, g and G reach this point from formatOne, and all of them are ASCII, so the
    // narrowing cast keeps them intact.
    format += static_cast<char>(spec.conversion);
    char buffer[640];
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    // snprintf writes ASCII here, so widening byte by byte reproduces the text exactly.
    return ascii(buffer);
}

// Formats one conversion; returns false when the argument does not fit it.
bool formatOne(const Spec& spec, const FormatArg* arg, std::u16string& out) {
    if (arg == nullptr) {
        return false;
    }
    using Kind = FormatArg::Kind;
    switch (spec.conversion) {
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
            if (arg->kind() != Kind::Integer)
                return false;
            out = formatInteger(spec, *arg);
            return true;
        case u'c':
            if (arg->kind() != Kind::Integer)
                return false;
            // The integer is truncated to a single UTF-16 unit.
            out.assign(1, static_cast<char16_t>(arg->integer()));
            return true;
        case u's':
        case u'S':
            if (arg->kind() == Kind::Wide) {
                out.assign(arg->wide());
            } else if (arg->kind() == Kind::Narrow) {
                // Narrow strings are read as UTF-8 and converted, which is how %s accepts either
                // width.
                out = utf8ToUtf16(arg->narrow());
            } else {
                return false;
            }
            // Precision truncates the string to that many UTF-16 units.
            if (spec.precision >= 0 && out.size() > static_cast<size_t>(spec.precision)) {
                out.resize(spec.precision);
            }
            return true;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            if (arg->kind() == Kind::Floating) {
                out = formatFloating(spec, arg->floating());
            } else if (arg->kind() == Kind::Integer) {
                // An integer passed to a floating conversion is converted to double rather than
                // refused.
                out = formatFloating(spec, static_cast<double>(arg->integer()));
            } else {
                return false;
            }
            return true;
        case u'p':
            if (arg->kind() != Kind::Pointer && arg->kind() != Kind::Integer)
                return false;
            // Pointers print as 16 upper-case hex digits, zero-filled: 0x1234 becomes
            // 0000000000001234.
            out = digits(static_cast<uint64_t>(arg->integer()), 16, true);
            if (out.size() < 16)
                out.insert(0, 16 - out.size(), u'0');
            return true;
        default:
            return false;
    }
}

}  // namespace

std::u16string formatWideArgs(std::u16string_view format, std::span<const FormatArg> args,
                              size_t capUnits) {
    std::u16string out;
    size_t next = 0;
    size_t i = 0;
    // Appends as much of the piece as fits under capUnits, so a long piece is cut rather than
    // dropped.
    auto append = [&](std::u16string_view piece) {
        if (out.size() < capUnits) {
            out.append(piece.substr(0, capUnits - out.size()));
        }
    };
    while (i < format.size() && out.size() < capUnits) {
        const char16_t c = format[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        const size_t start = i++;
        // %% writes one % and takes no argument.
        if (i < format.size() && format[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        Spec spec;
        for (; i < format.size(); ++i) {
            const char16_t f = format[i];
            if (f == u'-')
                spec.leftAlign = true;
            else if (f == u'0')
                spec.zeroPad = true;
            else if (f == u'+')
                spec.plus = true;
            else if (f == u' ')
                spec.space = true;
            else if (f == u'#')
                spec.alternate = true;
            else
                break;
        }
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
            // Width and precision are clamped to capUnits while the digits are parsed, so long
            // digit runs cannot overflow and padding stays bounded.
            spec.width = std::min<size_t>(spec.width * 10 + (format[i] - u'0'), capUnits);
            ++i;
        }
        if (i < format.size() && format[i] == u'.') {
            ++i;
            spec.precision = 0;
            while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
                spec.precision =
                    std::min<int>(spec.precision * 10 + (format[i] - u'0'), int(capUnits));
                ++i;
            }
        }
        // Length modifiers change nothing: every argument carries its own type.
        while (i < format.size() &&
               (format[i] == u'l' || format[i] == u'h' || format[i] == u'z' || format[i] == u'I' ||
                format[i] == u'6' || format[i] == u'4' || format[i] == u'L')) {
            ++i;
        }
        // A format that ends partway through a specification is copied out literally, starting
        // from its %.
        if (i >= format.size()) {
            append(format.substr(start));
            break;
        }
        spec.conversion = format[i++];
        std::u16string piece;
        // Arguments are taken strictly in order. A missing argument becomes null, which formatOne
        // refuses.
        const FormatArg* arg = next < args.size() ? &args[next] : nullptr;
        // next advances even for a refused conversion, so later conversions keep their pairing
        // with arguments.
        ++next;
        if (!formatOne(spec, arg, piece)) {
            piece = kBadArgument;
        }
        // Space padding applies to every piece, including "<?>". Zero padding has already been
        // done inside formatInteger.
        if (piece.size() < spec.width) {
            const size_t pad = spec.width - piece.size();
            if (spec.leftAlign) {
                piece.append(pad, u' ');
            } else {
                piece.insert(0, pad, u' ');
            }
        }
        append(piece);
    }
    // A final trim keeps the result at most capUnits units long.
    if (out.size() > capUnits) {
        out.resize(capUnits);
    }
    return out;
}

}  // namespace qv
