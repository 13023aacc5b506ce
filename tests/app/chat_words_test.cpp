// The chat word list's shape and the filter that masks its words.
#include <gtest/gtest.h>

#include "app/chat_words.h"

namespace {

TEST(ChatWords, TheListHoldsLowerCaseWordsWithLongerFormsFirst) {
    std::vector<std::u16string> words;
    buildChatWordList(words);
    ASSERT_EQ(words.size(), 38u);
    int phrases = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::u16string& word = words[i];
        EXPECT_GE(word.size(), 4u);
        EXPECT_LE(word.size(), 11u);
        for (char16_t c : word) {
            EXPECT_FALSE(c >= u'A' && c <= u'Z');
        }
        phrases += word.find(u' ') != std::u16string::npos ? 1 : 0;
        // A word that contains an earlier one would never be masked whole.
        for (size_t j = i + 1; j < words.size(); ++j) {
            EXPECT_EQ(words[j].find(word), std::u16string::npos) << i << " in " << j;
        }
    }
    EXPECT_EQ(phrases, 3);
    EXPECT_EQ(words.back().size(), 4u);
    EXPECT_NE(words.back().find(u'1'), std::u16string::npos);
}

TEST(ChatWords, TheFilterMasksEveryOccurrenceInAnyCaseAndKeepsTheLength) {
    std::vector<std::u16string> words;
    buildChatWordList(words);
    struct Case {
        std::u16string text;
        std::u16string masked;
    };
    const Case cases[] = {
        {u"well CRAP, that is Crap", u"well ****, that is ****"},
        {u"Bullshit! shit.", u"********! ****."},
        {u"no bad words here", u"no bad words here"},
        {u"sh1t happens", u"**** happens"},
        {u"Grüße, crap", u"Grüße, ****"},
        // A phrase is masked with its blank; the word inside it is not sought separately.
        {u"oh EAT SHIT now", u"oh ******** now"},
        {u"eat  shit", u"eat  ****"},
        // The containing entry goes first and masks the whole; the rest stays readable.
        {u"motherfucking", u"**********ing"},
        {u"bitchesbitch", u"************"},
        // Only A to Z fold: a capital outside them never matches.
        {u"CRÄP ÇRAP crap", u"CRÄP ÇRAP ****"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        filterChatText(words, text);
        EXPECT_EQ(text, c.masked);
    }
}

}  // namespace
