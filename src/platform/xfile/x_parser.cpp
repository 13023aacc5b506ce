/*
 * Turns the text form of a .x file into a tree of XNode objects in two layers. A Lexer splits the
 * text after the 16-byte header into tokens, dropping blanks, comments and the comma and semicolon
 * separators. A Parser pulls those tokens one at a time and builds objects recursively, skipping
 * template declarations by brace matching instead of parsing them. Each object keeps its numbers
 * and strings in one ordered values list, with the strings stored aside and named by index;
 * XValueReader later walks that list in order, checking each value's kind. Any error stops parsing
 * at once and leaves a "line N: ..." message in the caller's string.
 */
#include "platform/xfile/x_parser.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace qv {

namespace {

// Only the first four bytes and the format tag at bytes 8 to 11 are checked; the rest of the
// header is skipped unread.
constexpr size_t kHeaderSize = 16;

// kBad covers unterminated strings or GUIDs, numbers out of range and characters that start no
// token; the parser turns it into an error.
enum class Token { kEnd, kName, kNumber, kString, kOpen, kClose, kGuid, kBad };

class Lexer {
public:
    // The lexer holds only a view, so the text must outlive it, and word() points into that same
    // text.
    explicit Lexer(std::string_view text) : text_(text) {}

    // Moves to the next token, skipping blanks, separators and comments.
    Token next() {
        // Separators are skipped like blanks, so '1;2,3;' yields three number tokens with nothing
        // between them, which is what flattens an object's values into one list.
        for (;;) {
            skipBlank();
            if (pos_ >= text_.size()) {
                return current_ = Token::kEnd;
            }
            const char c = text_[pos_];
            if (c == ',' || c == ';') {
                ++pos_;
                continue;
            }
            break;
        }
        const char c = text_[pos_];
        // The token's line is fixed before a string can advance line_, so messages name the line
        // where the token starts.
        tokenLine_ = line_;
        if (c == '{') {
            ++pos_;
            return current_ = Token::kOpen;
        }
        if (c == '}') {
            ++pos_;
            return current_ = Token::kClose;
        }
        if (c == '"') {
            // Strings have no escapes: the next quote ends them, and newlines inside still count
            // toward line_.
            const size_t end = text_.find('"', pos_ + 1);
            if (end == std::string_view::npos) {
                return current_ = Token::kBad;
            }
            word_ = text_.substr(pos_ + 1, end - pos_ - 1);
            for (char ch : word_) {
                line_ += ch == '\n';
            }
            pos_ = end + 1;
            return current_ = Token::kString;
        }
        // A GUID's contents are not kept; only the token kind reaches the parser.
        if (c == '<') {
            const size_t end = text_.find('>', pos_ + 1);
            if (end == std::string_view::npos) {
                return current_ = Token::kBad;
            }
            pos_ = end + 1;
            return current_ = Token::kGuid;
        }
        if (!isWordChar(c)) {
            return current_ = Token::kBad;
        }
        const size_t start = pos_;
        while (pos_ < text_.size() && isWordChar(text_[pos_])) {
            ++pos_;
        }
        word_ = text_.substr(start, pos_ - start);
        // A word that starts like a number is tried as a double; a leading '+' is stepped over
        // because from_chars does not accept a plus sign.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            const char* first = word_.data() + (c == '+' ? 1 : 0);
            const auto result = std::from_chars(first, word_.data() + word_.size(), number_);
            const bool whole = result.ptr == word_.data() + word_.size();
            // Only a number that fills the whole word counts: '1e400' fills it but overflows and
            // is refused, while '3ds_box' parses only '3' and falls through to a name.
            if (whole && result.ec == std::errc::result_out_of_range) {
                return current_ = Token::kBad;
            }
            if (whole && result.ec == std::errc()) {
                // Values must fit a float because the readers narrow them: '1e39' is finite as a
                // double but above FLT_MAX, so it is refused, as is '-inf'.
                if (!std::isfinite(number_) || std::fabs(number_) > FLT_MAX) {
                    return current_ = Token::kBad;
                }
                return current_ = Token::kNumber;
            }
            // Not a number after all: some exporters start names with a digit.
        }
        return current_ = Token::kName;
    }

    // Skips a template declaration's body, from its opening brace to the matching close.
    bool skipBracedBlock() {
        // Called with the position just after the template's name; depth rises at the first '{'
        // and the block ends when its matching '}' brings depth back to zero, so nested braces are
        // passed over. False means the text ended first.
        int depth = 0;
        for (; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            line_ += c == '\n';
            if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                ++pos_;
                return true;
            }
        }
        return false;
    }

    Token current() const { return current_; }
    std::string_view word() const { return word_; }
    double number() const { return number_; }
    uint32_t line() const { return tokenLine_; }

private:
    // Names and numbers share one character set, so '1.0e-3' and 'box-01' are each read as a
    // single word.
    static bool isWordChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
               c == '+';
    }

    // Comments start with '#' or '//' and run to the newline, which the next pass of the loop
    // counts.
    void skipBlank() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (c == '#' ||
                       (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else {
                break;
            }
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    // line_ follows the scan position; tokenLine_ keeps the start line of the current token for
    // messages.
    uint32_t line_ = 1;
    uint32_t tokenLine_ = 1;
    Token current_ = Token::kEnd;
    std::string_view word_;
    double number_ = 0;
};

class Parser {
public:
    Parser(std::string_view text, std::string& error) : lexer_(text), error_(error) {}

    // At the top level only names may appear: 'template' followed by a name and a braced body,
    // which is skipped, or the template name of a data object.
    bool parseFile(std::vector<XNode>& objects) {
        for (Token t = lexer_.next(); t != Token::kEnd; t = lexer_.next()) {
            if (t != Token::kName) {
                return fail("expected a template or object name");
            }
            if (lexer_.word() == "template") {
                if (lexer_.next() != Token::kName || !lexer_.skipBracedBlock()) {
                    return fail("bad template declaration");
                }
                continue;
            }
            // Each top-level object starts at depth 1, so a file may nest kMaxXNesting levels in
            // all.
            objects.emplace_back();
            if (!parseObject(objects.back(), 1)) {
                return false;
            }
        }
        return true;
    }

private:
    // The current token is the object's template name.
    bool parseObject(XNode& node, uint32_t depth) {
        // Every nested object recurses once, so this check bounds both the stack and the depth of
        // the tree.
        if (depth > kMaxXNesting) {
            return fail("objects nested too deeply");
        }
        node.type = std::string(lexer_.word());
        node.line = lexer_.line();
        Token t = lexer_.next();
        if (t == Token::kName) {
            node.name = std::string(lexer_.word());
            t = lexer_.next();
        }
        if (t != Token::kOpen) {
            return fail("expected '{' after " + node.type);
        }
        // Inside a body a name always starts a child object and '{' a reference, so a bare word
        // can never be a value; numbers and strings go to values in file order, a string's entry
        // naming its slot in strings.
        for (t = lexer_.next();; t = lexer_.next()) {
            switch (t) {
                case Token::kClose:
                    return true;
                case Token::kGuid:
                    break;
                case Token::kNumber:
                    node.values.push_back({lexer_.number(), -1});
                    break;
                case Token::kString:
                    node.values.push_back({0, int32_t(node.strings.size())});
                    node.strings.emplace_back(lexer_.word());
                    break;
                case Token::kOpen:
                    if (!parseReference(node.children.emplace_back())) {
                        return false;
                    }
                    break;
                case Token::kName:
                    if (!parseObject(node.children.emplace_back(), depth + 1)) {
                        return false;
                    }
                    break;
                case Token::kEnd:
                    return fail("file ends inside " + node.type);
                default:
                    return fail("unreadable text in " + node.type);
            }
        }
    }

    // After '{': a name, a GUID or both, then '}'.
    bool parseReference(XNode& node) {
        // References keep no type, so isType never matches them; only the target name and the line
        // remain.
        node.reference = true;
        node.line = lexer_.line();
        Token t = lexer_.next();
        if (t == Token::kName) {
            node.name = std::string(lexer_.word());
            t = lexer_.next();
        }
        if (t == Token::kGuid) {
            t = lexer_.next();
        }
        if (t != Token::kClose) {
            return fail("bad reference");
        }
        return true;
    }

    bool fail(const std::string& what) {
        error_ = "line " + std::to_string(lexer_.line()) + ": " + what;
        return false;
    }

    Lexer lexer_;
    std::string& error_;
};

}  // namespace

bool parseXText(std::string_view bytes, std::vector<XNode>& objects, std::string& error) {
    // Fewer than 16 bytes or a missing 'xof ' signature fails before any token is read, and
    // objects keeps its old contents.
    if (bytes.size() < kHeaderSize || bytes.substr(0, 4) != "xof ") {
        error = "not a .x file";
        return false;
    }
    const std::string_view format = bytes.substr(8, 4);
    if (format == "bin " || format == "tzip" || format == "bzip") {
        error = "binary and compressed .x files are not supported";
        return false;
    }
    if (format != "txt ") {
        error = "unknown .x format '" + std::string(format) + "'";
        return false;
    }
    // Objects is cleared only once the header passes; after a parse error it holds whatever was
    // built up to that point.
    objects.clear();
    Parser parser(bytes.substr(kHeaderSize), error);
    return parser.parseFile(objects);
}

bool XValueReader::readUInt(uint32_t& out) {
    // A string value or the end of the list fails without moving the cursor.
    if (next_ >= node_.values.size() || node_.values[next_].stringIndex >= 0) {
        return false;
    }
    const double v = node_.values[next_].number;
    // Only whole numbers in 0..4294967295 pass: 3.0 gives 3, while 3.5 or -1 fail.
    if (v < 0 || v > 4294967295.0 || v != std::floor(v)) {
        return false;
    }
    out = static_cast<uint32_t>(v);
    ++next_;
    return true;
}

bool XValueReader::readFloat(float& out) {
    if (next_ >= node_.values.size() || node_.values[next_].stringIndex >= 0) {
        return false;
    }
    // The lexer already refused values beyond FLT_MAX, so this narrowing stays in range and loses
    // only precision.
    out = static_cast<float>(node_.values[next_++].number);
    return true;
}

bool XValueReader::readFloats(float* out, size_t count) {
    // Stops at the first failure; values before it are already written and consumed.
    for (size_t i = 0; i < count; ++i) {
        if (!readFloat(out[i])) {
            return false;
        }
    }
    return true;
}

bool XValueReader::readString(std::string& out) {
    if (next_ >= node_.values.size() || node_.values[next_].stringIndex < 0) {
        return false;
    }
    out = node_.strings[size_t(node_.values[next_++].stringIndex)];
    return true;
}

}  // namespace qv
