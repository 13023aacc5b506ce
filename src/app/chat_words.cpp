// The chat word list and filter.
#include "app/chat_words.h"

void buildChatWordList(std::vector<std::u16string>& words) {
    // Where one entry contains another, the longer one comes first so it is masked whole.
    static const char16_t* const kWords[] = {
        u"motherfuck", u"fucking",  u"fuck",     u"eat shit", u"bullshit",  u"dipshit",
        u"shithead",   u"shit",     u"piss off", u"piss",     u"screw you", u"cocksucker",
        u"cock",       u"dickhead", u"dick",     u"bitches",  u"bitch",     u"bastard",
        u"cunt",       u"wanker",   u"twat",     u"prick",    u"slut",      u"whore",
        u"douchebag",  u"jackass",  u"asshole",  u"arsehole", u"bollocks",  u"tosser",
        u"knobhead",   u"scumbag",  u"nutsack",  u"dumbass",  u"retard",    u"faggot",
        u"crap",       u"sh1t",
    };
    // Entries are appended in array order, and filterChatText masks in list order, so a longer
    // entry listed first is masked whole before a shorter entry inside it can match.
    for (const char16_t* word : kWords) {
        words.emplace_back(word);
    }
}

void filterChatText(const std::vector<std::u16string>& words, std::u16string& text) {
    // Matching runs on a folded copy of the same length, so a position found in the copy is the
    // same position in text; only ASCII A to Z are lowered, so other letters must match exactly.
    std::u16string lower = text;
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    for (const std::u16string& word : words) {
        // find of an empty word succeeds at 0 every time, so the search loop below would never end
        // on one.
        if (word.empty()) {
            continue;
        }
        // Each search starts again from the front; the letters just found are turned to '*' in the
        // copy as well, so the same run cannot be found twice and the loop ends once no unmasked
        // occurrence is left.
        for (size_t at = lower.find(word); at != std::u16string::npos; at = lower.find(word)) {
            for (size_t i = at; i < at + word.size(); ++i) {
                lower[i] = u'*';
                text[i] = u'*';
            }
        }
    }
}
