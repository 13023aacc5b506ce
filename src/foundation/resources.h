// The process-wide resource package (gResourceFile) with the language table that answers
// every text look-up, and the texts composed from it. The main thread loads it at start-up
// before other threads run; afterwards it is only read, from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/resource_file.h"

inline constexpr std::u16string_view kResourcePackageName = u"quilvarine.wfr";

extern WFResourceFile gResourceFile;

// Loads folder + "/quilvarine.wfr" into gResourceFile; false (with a log line) when it
// cannot, leaving every text empty.
bool openResourceFile(const std::string& folder);

// The current table's "quilvarine.date" text with its month, day, year, hour and minute
// placeholders filled (decimal, no leading zeros; the hour 0 to 23 on a 12-hour clock),
// followed by " am" or " pm". Midnight is 12 am and noon 12 pm.
std::u16string getDateText(int32_t month, int32_t day, int32_t year, int32_t hour, int32_t minute);
