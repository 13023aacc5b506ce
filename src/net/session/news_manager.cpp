/*
 * Keeps the master server's news items in one global store, oldest first, and saves them to one
 * file. load reads an item count and then that many items. save writes the count and the items in
 * the same order. addItems takes each log-in batch, trims the oldest beyond kMaxKeptItems, and
 * saves at once. getText builds the lobby's news text, newest item first, and caches it until
 * items change. A file that load found but could not read blocks every later save.
 */
#include "net/session/news_manager.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/resources.h"
#include "foundation/string_utils.h"
#include "net/wire/serializer.h"
#include "platform/files.h"
#include "platform/folders.h"

NewsManager gNewsManager;

namespace {

constexpr char kNewsFileName[] = "quilnews.dat";

}  // namespace

NewsManager::NewsManager() = default;

void NewsManager::setFolder(const std::u16string& folder) {
    path_ = nativePath(folder + u"\\") + kNewsFileName;
}

void NewsManager::load() {
    // Without setFolder, the path is fixed to the data folder on first use.
    if (path_.empty()) {
        path_ = qv::dataFolder() + "/" + kNewsFileName;
    }
    std::string bytes;
    const qv::ReadResult read = qv::readFileBounded(path_, kMaxFileBytes, bytes);
    // A missing file does not count as unreadable: the store starts empty and saving stays
    // allowed.
    unreadable_ = !read.ok() && !read.missing();
    if (unreadable_) {
        gLog.log(1,
                 u"NewsManager::load--> cannot read the news file [%s] (%s); it is left as it is",
                 path_, qv::describe(read, kMaxFileBytes));
    }
    if (read.ok()) {
        WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
        int32_t count = 0;
        // The count is not trusted: items are read one by one until it is reached or the
        // bytes run out, so a large count allocates nothing in advance.
        if (in.readInt(count)) {
            for (int32_t i = 0; i < count; ++i) {
                auto item = std::make_unique<CMNNewsItem>();
                if (!item->read(in)) {
                    gLog.log(1, u"NewsManager::load--> news file damaged after [%d] items", i);
                    break;
                }
                items_.push_back(std::move(item));
            }
        }
    }
    // Marked stale even when nothing was read, so the first getText always builds the text.
    textStale_ = true;
}

bool NewsManager::save() {
    if (path_.empty()) {
        path_ = qv::dataFolder() + "/" + kNewsFileName;
    }
    if (unreadable_) {
        gLog.log(1, u"NewsManager::save--> the news file [%s] could not be read; not replacing it",
                 path_);
        return false;
    }
    WFSerializer out(WFSerializer::kDefaultCapacity);
    out.writeInt(static_cast<int32_t>(items_.size()));
    for (const auto& item : items_) {
        // Writing stops at the first item after the serializer leaves kOk.
        if (out.status() != WFSerializer::kOk) {
            break;
        }
        item->write(out);
    }
    // Parent folders are created only when the path holds a '/'.
    const size_t slash = path_.rfind('/');
    if (slash != std::string::npos) {
        qv::makeFolders(path_.substr(0, slash));
    }
    const std::string_view bytes(reinterpret_cast<const char*>(out.data()), out.used());
    if (!qv::writeFileAtomic(path_, bytes)) {
        gLog.log(1, u"NewsManager::save--> could not write the news file [%s]", path_);
        return false;
    }
    return true;
}

int32_t NewsManager::lastItemId() const {
    // Items are kept oldest first, so the newest id is the last one.
    return items_.empty() ? 0 : items_.back()->itemId;
}

void NewsManager::addItems(std::vector<std::unique_ptr<CMNNewsItem>>& batch) {
    // An empty batch only clears the arrived flag: the items, the text and the file stay as they
    // are.
    if (batch.empty()) {
        newsArrived_ = false;
        return;
    }
    newsArrived_ = true;
    const auto batchSize = static_cast<int32_t>(batch.size());
    // itemsToShow_ only grows: after batches of 3 and then 2, it stays 3.
    itemsToShow_ = std::max(itemsToShow_, batchSize);
    const auto total = static_cast<int32_t>(items_.size()) + batchSize;
    // With 25 items kept and 10 arriving, the total is 35: the 5 oldest go, leaving 30. A batch of
    // 40 drops all old items and keeps all 40.
    if (!items_.empty() && total > kMaxKeptItems) {
        const int32_t drop = batchSize >= kMaxKeptItems ? static_cast<int32_t>(items_.size())
                                                        : total - kMaxKeptItems;
        items_.erase(items_.begin(), items_.begin() + drop);
    }
    for (auto& item : batch) {
        items_.push_back(std::move(item));
    }
    batch.clear();
    textStale_ = true;
    // Every non-empty batch is saved straight away; a failed save is only logged by save.
    save();
}

std::u16string NewsManager::getText() {
    if (textStale_) {
        text_ = gResourceFile.getText(u"newsManager.newsHeader");
        if (items_.empty()) {
            text_ += u"\n\n";
            text_ += gResourceFile.getText(u"newsManager.noNews");
        } else {
            // At least one item is shown: with itemsToShow_ at 0 and 3 items stored, the newest
            // alone appears. The loop reads backwards from the last index.
            const auto shown =
                std::clamp<int32_t>(itemsToShow_, 1, static_cast<int32_t>(items_.size()));
            for (int32_t i = 0; i < shown; ++i) {
                text_ += u"\n\n";
                text_ += itemText(*items_[items_.size() - 1 - i]);
            }
        }
        textStale_ = false;
    }
    return text_;
}

std::u16string NewsManager::itemText(const CMNNewsItem& item) const {
    const std::u16string rule(kRuleWidth, u'-');
    std::u16string text = rule + u"\n";
    text += getDateText(item.month, item.day, item.year, item.hour, item.minute);
    text += u"\n" + rule + u"\n";
    text += item.text;
    return text;
}

void NewsManager::clearItems() {
    items_.clear();
    // The file is not touched; the next save writes the emptied list.
    textStale_ = true;
}
