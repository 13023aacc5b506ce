// Fuzzes the news file through the file layer: the input becomes the news file, which is
// loaded, saved and loaded again; the second load must give back exactly the items of the
// first.
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "net/session/news_manager.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = fuzzfiles::scratchFolder() + "/news";
    fuzzfiles::putFile(folder + "/quilnews.dat", data, size);
    NewsManager first;
    first.setFolder(qv::utf8ToUtf16(folder));
    first.load();
    (void)first.getText();
    if (!first.save()) {
        __builtin_trap();
    }
    NewsManager second;
    second.setFolder(qv::utf8ToUtf16(folder));
    second.load();
    if (second.items().size() != first.items().size()) {
        __builtin_trap();
    }
    for (size_t i = 0; i < first.items().size(); ++i) {
        const CMNNewsItem& a = *first.items()[i];
        const CMNNewsItem& b = *second.items()[i];
        if (a.itemId != b.itemId || a.text != b.text || a.year != b.year) {
            __builtin_trap();
        }
    }
    return 0;
}
