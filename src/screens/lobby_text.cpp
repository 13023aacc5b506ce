/*
 * Replaces tokens in one left-to-right pass, copying every other character as it is, and for
 * display blanks C0 controls, DEL, the C1 range and the two Unicode line separators.
 */
#include "screens/lobby_text.h"

std::u16string fillTokens(std::u16string_view text, std::initializer_list<LobbyToken> tokens) {
    std::u16string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const LobbyToken* found = nullptr;
        for (const LobbyToken& token : tokens) {
            // The first listed token that matches wins, so a longer token must come before its own
            // prefix; empty tokens are skipped, since they would match without moving on.
            if (!token.token.empty() && text.substr(at, token.token.size()) == token.token) {
                found = &token;
                break;
            }
        }
        if (found != nullptr) {
            out += found->value;
            at += found->token.size();
        } else {
            out += text[at];
            ++at;
        }
    }
    return out;
}

std::u16string shownText(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& ch : out) {
        const bool control = ch < 0x20 || (ch >= 0x7f && ch < 0xa0) || ch == 0x2028 || ch == 0x2029;
        if (control) {
            ch = u' ';
        }
    }
    return out;
}
