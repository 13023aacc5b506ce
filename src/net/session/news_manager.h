// The news store: the master server's news items kept in "quilnews.dat" in the data folder,
// the id of the newest item for the next log-in, and the text the lobby shows. The window
// thread alone uses it (start-up, then the session's dispatch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/news_item.h"

class NewsManager {
public:
    static constexpr int32_t kMaxKeptItems = 30;  // after a batch, unless the batch is larger
    static constexpr int32_t kRuleWidth = 76;     // hyphens above and below each item's date
    // Each batch arrives in one frame of at most 64 KiB, and at most 30 items are kept after
    // a batch unless the batch alone is larger: a longer file is not one we wrote.
    static constexpr size_t kMaxFileBytes = 4 + kMaxKeptItems * 65536;

    NewsManager();
    NewsManager(const NewsManager&) = delete;
    NewsManager& operator=(const NewsManager&) = delete;

    // The file becomes folder + "/quilnews.dat". Until it is set, the data folder is used.
    void setFolder(const std::u16string& folder);
    const std::string& path() const { return path_; }

    // Reads the file; a missing file leaves the store empty and a damaged item ends the
    // loading with the items read before it. A file that exists but cannot be read (not a
    // regular file, too large, a read error) is logged and never replaced during the run.
    void load();
    // Replaces the file atomically with the whole list; on failure the file stays as it was.
    bool save();
    // The id of the newest item, 0 when there is none.
    int32_t lastItemId() const;
    // Takes over the items of a log-in reply; the vector is left empty.
    void addItems(std::vector<std::unique_ptr<CMNNewsItem>>& batch);
    // The lobby's news text, rebuilt first when it is stale.
    std::u16string getText();
    std::u16string itemText(const CMNNewsItem& item) const;
    void clearItems();

    const std::vector<std::unique_ptr<CMNNewsItem>>& items() const { return items_; }
    // Set when the last batch held an item; the lobby clears it once it shows the text.
    bool newsArrived() const { return newsArrived_; }
    void setNewsArrived(bool arrived) { newsArrived_ = arrived; }
    int32_t itemsToShow() const { return itemsToShow_; }

private:
    std::string path_;
    bool textStale_ = true;
    std::u16string text_;
    std::vector<std::unique_ptr<CMNNewsItem>> items_;  // oldest first
    int32_t itemsToShow_ = 0;  // the largest batch received since the program started
    bool newsArrived_ = false;
    bool unreadable_ = false;  // load found a file it could not read
};

extern NewsManager gNewsManager;
