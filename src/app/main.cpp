// The program's entry: brings the services up in the game's start-up order. Until the
// application frame exists, it stops after the foundation services and says so.
#include <cstdio>

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/resources.h"
#include "foundation/string_utils.h"
#include "foundation/trace.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/random.h"

int main() {
    gTrace.init();
    gDebugLog.start(u"quillog.txt");
    gLog.open();
    openResourceFile(qv::programDataFolder());
    gConfig.load();

    const auto seed = static_cast<uint32_t>(qv::unixTimeNow());
    qv::wfSrand(seed);
    gLog.log(1, u"Random seed: %u", seed);
    gCurrentTime = WFGetTime();

    std::printf("Quilvarine: the foundation services are up (log, settings, profiler).\n"
                "The game's window, table and menus are not built yet.\n");

    gTrace.dump();
    gDebugLog.stop();
    return 0;
}
