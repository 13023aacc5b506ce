// The master-server worker's address cache with a fake look-up and calendar clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "app/master_server_worker.h"
#include "foundation/config.h"
#include "net/transport/client_tcp.h"
#include "platform/event.h"
#include "support/temp_home.h"

namespace {

// The fake clock always returns this time in seconds. A stored time 86400 below it is one day old,
// and 259200 below it is three days old.
constexpr int64_t kNow = 2000000000;

// Values written into the settings before a worker is made. A null pointer leaves that key unset.
struct Stored {
    const char16_t* address;  // "masServerIP", null: not set
    const char16_t* time;     // "timeMSIPLastUpdated", null: not set
};

class MasterServerWorkerTest : public ::testing::Test {
protected:
    // Begins from an empty settings file, so no value from an earlier test reaches this one.
    MasterServerWorkerTest() : config(home.file("settings")) {
        qvtest::writeFile(home.file("settings"), "");
        config.load();
    }

    void store(Stored stored) { store(config, stored); }
    static void store(WFConfig& into, Stored stored) {
        if (stored.address) {
            into.setValue(u"masServerIP", stored.address);
        }
        if (stored.time) {
            into.setValue(u"timeMSIPLastUpdated", stored.time);
        }
    }

    MasterServerWorker makeWorker() { return makeWorker(config); }
    // The fake look-up records every server index it is asked for. It answers with answer, fails
    // when answer is empty, and ignores the abandon event.
    MasterServerWorker makeWorker(WFConfig& settings) {
        return MasterServerWorker(
            settings,
            [this](std::u16string& address, int32_t index, qv::ManualResetEvent&) {
                lookups.push_back(index);
                if (!answer) {
                    return false;
                }
                address = *answer;
                return true;
            },
            [] { return kNow; });
    }

    qvtest::TempHome home;
    WFConfig config;
    // The address every fake look-up returns unless a test changes it or empties it.
    std::optional<std::u16string> answer = u"10.0.0.1";
    std::vector<int32_t> lookups;
};

TEST_F(MasterServerWorkerTest, TheCacheDecidesBetweenTheStoredAddressAndALookUp) {
    struct Case {
        const char* name;
        Stored stored;
        bool lookedUp;
        std::u16string address;
        std::u16string storedAddress;  // afterwards
        std::u16string storedTime;
        bool fixed;
    };
    const std::u16string now = u"2000000000";
    // A stored address is reused while it is younger than 259200 s, and a look-up happens at
    // exactly 259200. "X" counts as cleared. A negative time pins whatever is stored, "X"
    // included, and marks it fixed. A future time is kept. A time that is not a number forces a
    // look-up, and each look-up rewrites both keys with the new address and kNow.
    const Case cases[] = {
        {"first start", {nullptr, nullptr}, true, u"10.0.0.1", u"10.0.0.1", now, false},
        {"a day old",
         {u"1.2.3.4", u"1999913600"},
         false,
         u"1.2.3.4",
         u"1.2.3.4",
         u"1999913600",
         false},
        {"just under three days",
         {u"1.2.3.4", u"1999740801"},
         false,
         u"1.2.3.4",
         u"1.2.3.4",
         u"1999740801",
         false},
        {"exactly three days",
         {u"1.2.3.4", u"1999740800"},
         true,
         u"10.0.0.1",
         u"10.0.0.1",
         now,
         false},
        {"recent but cleared", {u"X", u"1999913600"}, true, u"10.0.0.1", u"10.0.0.1", now, false},
        {"negative time pins it", {u"5.6.7.8", u"-1"}, false, u"5.6.7.8", u"5.6.7.8", u"-1", true},
        {"negative time, cleared", {u"X", u"-1"}, false, u"X", u"X", u"-1", true},
        {"time in the future",
         {u"1.2.3.4", u"2100000000"},
         false,
         u"1.2.3.4",
         u"1.2.3.4",
         u"2100000000",
         false},
        {"time not a number", {u"1.2.3.4", u"soon"}, true, u"10.0.0.1", u"10.0.0.1", now, false},
    };
    // Each case rewrites and reloads the settings file, so one case's keys cannot reach the next
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::writeFile(home.file("settings"), "");
        WFConfig fresh(home.file("settings"));
        fresh.load();
        lookups.clear();
        store(fresh, c.stored);
        MasterServerWorker worker = makeWorker(fresh);
        worker.findAddress();
        EXPECT_EQ(!lookups.empty(), c.lookedUp);
        // Every case here, even the pinned "X", reports the address ready and no failure.
        EXPECT_TRUE(worker.takeAddressReady());
        EXPECT_FALSE(worker.takeLookupFailed());
        EXPECT_EQ(worker.address(), c.address);
        EXPECT_EQ(worker.fixedAddress(), c.fixed);
        EXPECT_EQ(fresh.getString(u"masServerIP", u"?"), c.storedAddress);
        EXPECT_EQ(fresh.getString(u"timeMSIPLastUpdated", u"?"), c.storedTime);
    }
}

// A second config that reads the same file sees the look-up's result, so it was saved to the file
// and not only held in memory.
TEST_F(MasterServerWorkerTest, ALookUpIsWrittenToTheSettingsFile) {
    MasterServerWorker worker = makeWorker();
    worker.findAddress();
    WFConfig reread(home.file("settings"));
    reread.load();
    EXPECT_EQ(reread.getString(u"masServerIP", u"?"), u"10.0.0.1");
    EXPECT_EQ(reread.getString(u"timeMSIPLastUpdated", u"?"), u"2000000000");
}

// The second server returns the address that already failed. It is looked up once, reported as
// failed, and the address stays "X".
TEST_F(MasterServerWorkerTest, TheSecondServerIsRefusedWhenItGivesTheFailedAddressAgain) {
    MasterServerWorker worker = makeWorker();
    worker.setServerIndex(2);
    worker.setFailedAddress(u"10.0.0.1");
    worker.findAddress();
    EXPECT_EQ(lookups, std::vector<int32_t>{2});
    EXPECT_TRUE(worker.takeLookupFailed());
    EXPECT_FALSE(worker.takeAddressReady());
    EXPECT_EQ(worker.address(), u"X");
    // Taking the flag clears it.
    EXPECT_FALSE(worker.takeLookupFailed());  // the flag is taken once
}

// A different answer from the second server is used. The cache is reset to "X" and "0" rather than
// set to the new address.
TEST_F(MasterServerWorkerTest, ADifferentSecondServerIsUsedAndClearsTheCache) {
    store({u"1.2.3.4", u"1"});
    answer = u"10.0.0.2";
    MasterServerWorker worker = makeWorker();
    worker.setServerIndex(2);
    worker.setFailedAddress(u"10.0.0.1");
    worker.findAddress();
    EXPECT_TRUE(worker.takeAddressReady());
    EXPECT_EQ(worker.address(), u"10.0.0.2");
    EXPECT_EQ(config.getString(u"masServerIP", u"?"), u"X");
    EXPECT_EQ(config.getString(u"timeMSIPLastUpdated", u"?"), u"0");
}

// A failed look-up leaves the address "X" and writes no key.
TEST_F(MasterServerWorkerTest, ANameThatDoesNotResolveReportsAFailure) {
    answer.reset();
    MasterServerWorker worker = makeWorker();
    worker.findAddress();
    EXPECT_TRUE(worker.takeLookupFailed());
    EXPECT_FALSE(worker.takeAddressReady());
    EXPECT_EQ(worker.address(), u"X");
    EXPECT_EQ(config.getString(u"masServerIP", u"?"), u"?");  // nothing cached
}

// A second find announces the cached address again, still without any look-up.
TEST_F(MasterServerWorkerTest, AKnownAddressIsOnlyAnnouncedAgain) {
    store({u"1.2.3.4", u"1999913600"});
    MasterServerWorker worker = makeWorker();
    worker.findAddress();
    ASSERT_TRUE(worker.takeAddressReady());
    worker.findAddress();
    EXPECT_TRUE(worker.takeAddressReady());
    EXPECT_TRUE(lookups.empty());
    EXPECT_EQ(worker.address(), u"1.2.3.4");
}

// The answer arrives on the worker's own thread, so the test polls takeAddressReady for up to 20
// s.
TEST_F(MasterServerWorkerTest, TheThreadSearchesOnRequestAndStops) {
    MasterServerWorker worker = makeWorker();
    worker.start();
    worker.requestAddress();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ready = false;
    while (!ready && std::chrono::steady_clock::now() < deadline) {
        ready = worker.takeAddressReady();
        std::this_thread::yield();
    }
    EXPECT_TRUE(ready);
    EXPECT_EQ(worker.address(), u"10.0.0.1");
    worker.stop(std::chrono::milliseconds(7000));
}

// A name service that hangs past the close: the worker gives the look-up up when told to
// quit, ends, and is freed along with the transport; the resolver, released afterwards, finds
// nothing of theirs to touch (the sanitizers see any use of what was freed).
TEST_F(MasterServerWorkerTest, AHangingLookUpIsLeftBehindByTheStopAndEndsOnItsOwn) {
    struct Gate {
        qv::ManualResetEvent entered;
        qv::ManualResetEvent release;
    };
    // The gate is shared, so the resolver's copy keeps it alive after the test frees the worker
    // and the client.
    auto gate = std::make_shared<Gate>();
    auto client = std::make_unique<WFClientTCP2>();
    // Signals that the look-up has begun, then blocks for up to 60 s.
    client->setHostResolver([gate](const std::string& host, std::string& address, int&) {
        gate->entered.set();
        gate->release.wait(std::chrono::seconds(60));
        address = host;
        return true;
    });
    auto worker = std::make_unique<MasterServerWorker>(
        config,
        [&client](std::u16string& address, int32_t index, qv::ManualResetEvent& abandon) {
            return client->getMasterServerIP(address, index, &abandon);
        },
        [] { return kNow; });
    worker->start();
    worker->requestAddress();
    ASSERT_TRUE(gate->entered.wait(std::chrono::seconds(20)));

    // stop returns while the resolver is blocked. No address is ready, no failure is reported and
    // nothing is cached.
    worker->stop(std::chrono::seconds(20));
    EXPECT_FALSE(worker->takeAddressReady());
    EXPECT_FALSE(worker->takeLookupFailed());
    EXPECT_EQ(worker->address(), u"X");
    EXPECT_EQ(config.getString(u"masServerIP", u"?"), u"?");
    // The worker and the client are freed before the resolver is released.
    worker.reset();
    client.reset();

    gate->release.set();
    // The look-up's thread holds the last other reference to the gate until it ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls until the resolver's copy of the gate is dropped, which means its thread has ended.
    while (gate.use_count() > 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(gate.use_count(), 1);
}

}  // namespace
