/*
 * Holds the process-wide resource package and opens it from a folder, logging whether the load
 * worked. It also builds a date text by filling the placeholders of the current language table's
 * date template. getDateText reads gResourceFile, so openResourceFile should run first; with no
 * table loaded the template is empty and only " am" or " pm" comes back.
 */
#include "foundation/resources.h"

#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/text.h"

WFResourceFile gResourceFile;

bool openResourceFile(const std::string& folder) {
    const std::u16string fileName =
        qv::utf8ToUtf16(folder) + u"\\" + std::u16string(kResourcePackageName);
    if (!gResourceFile.load(fileName)) {
        gLog.log(1, u"ResourceManager::openResourceFile--> failed to load [%s]",
                 nativePath(fileName));
        return false;
    }
    gLog.log(1, u"ResourceManager::openResourceFile--> loaded [%s]", nativePath(fileName));
    return true;
}

std::u16string getDateText(int32_t month, int32_t day, int32_t year, int32_t hour, int32_t minute) {
    // Midnight is 12 am and noon 12 pm; hours outside 0 to 23 (from a peer) stay as given.
    const bool afternoon = hour >= 12 && hour <= 23;
    int32_t clockHour = hour;
    // Example: hour 0 gives 12 am, 12 gives 12 pm, 15 gives 3 pm, and 25 stays 25 with am.
    if (hour == 0) {
        clockHour = 12;
    } else if (hour >= 13 && hour <= 23) {
        clockHour = hour - 12;
    }
    std::u16string text = gResourceFile.getText(u"quilvarine.date");
    replaceAll(text, u"%*%month%*%", intToWString(month));
    replaceAll(text, u"%*%day%*%", intToWString(day));
    replaceAll(text, u"%*%year%*%", intToWString(year));
    replaceAll(text, u"%*%hour%*%", intToWString(clockHour));
    replaceAll(text, u"%*%minute%*%", intToWString(minute));
    text += afternoon ? u" pm" : u" am";
    return text;
}
