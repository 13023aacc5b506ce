// The lobby's records: the settings of an offered game, the players, the games with their
// members, the two lobby lists, and the lobby servers offered after log-in. Games own their
// members and lists own their records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WFSerializer;
class WFDeserializer;

class CMNLobbyGameSettings {
public:
    static constexpr int32_t kWireBytes = 6;

    void assign(const CMNLobbyGameSettings& other) { *this = other; }
    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t gameType = 0;  // a byte on the wire
    uint8_t reserved1 = 0;
    // A table has at most four seats: a limit of 0 or above four is read as four.
    uint8_t maxPlayers = 0;
    uint8_t reserved2 = 0;
    int32_t difficulty = 0;   // a byte on the wire: 1 easy, 2 medium, 3 hard
    int32_t matchLength = 0;  // a byte on the wire: 1 one game, 2 first to two wins
    // The limit as the server sent it when it was read as four; -1 when it was kept. Not on
    // the wire.
    int32_t sentMaxPlayers = -1;
};

class CMNLobbyPlayer {
public:
    static constexpr int32_t kMinWireBytes = 11;

    int32_t recordId() const { return playerId; }
    void assign(const CMNLobbyPlayer& other) { *this = other; }
    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t playerId = -1;
    std::u16string name;
    uint8_t computer = 0;
    int32_t state = 0;       // a byte on the wire: 0 playing, 5 reconnecting, ...
    int32_t thirdValue = 0;  // a byte on the wire; carried, not interpreted
    // Set by the restart messages of a series; not on the wire.
    uint8_t wantsRestart = 0;
    uint8_t restartLoading = 0;
    uint8_t restartReady = 0;
};

// A list of owned records found by their id; removing one moves the last into its place.
template <typename T>
class CMNRecordList {
public:
    virtual ~CMNRecordList() = default;

    // False, leaving the record with the caller, when its id is already listed.
    bool add(std::unique_ptr<T>&& record) {
        if (!record || find(record->recordId())) {
            return false;
        }
        records.push_back(std::move(record));
        return true;
    }
    bool remove(int32_t id) { return detach(id) != nullptr; }
    // The record taken out of the list, not destroyed; none when absent.
    std::unique_ptr<T> detach(int32_t id) {
        auto it = std::find_if(records.begin(), records.end(),
                               [id](const auto& record) { return record->recordId() == id; });
        if (it == records.end()) {
            return nullptr;
        }
        std::unique_ptr<T> taken = std::move(*it);
        *it = std::move(records.back());
        records.pop_back();
        return taken;
    }
    T* find(int32_t id) const {
        for (const auto& record : records) {
            if (record->recordId() == id) {
                return record.get();
            }
        }
        return nullptr;
    }
    size_t size() const { return records.size(); }

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    std::vector<std::unique_ptr<T>> records;
};

class CMNLobbyGame {
public:
    static constexpr int32_t kMinWireBytes = 18;

    int32_t recordId() const { return gameId; }

    // A join: false, leaving the player with the caller, when the game is full (its limit,
    // and never more than four) or the id is present.
    bool addMember(std::unique_ptr<CMNLobbyPlayer>&& player);
    // A player the server has seated already (the player's own join it confirmed): past the
    // game's limit, but never past four seats; false, leaving the player with the caller,
    // when four sit at the game or the id is present.
    bool seatMember(std::unique_ptr<CMNLobbyPlayer>&& player);
    // Deletes the member; the last member takes its place.
    bool removeMember(int32_t playerId);
    CMNLobbyPlayer* findMember(int32_t playerId) const;
    void clearMembers() { members.clear(); }
    // Copies id, settings and creator, and seats a copy of every member of other beside the
    // members present (seatMember: a copy keeps a game that holds more members than its limit
    // whole, up to four).
    void assign(const CMNLobbyGame& other);

    // A game may come with more members than its limit (the server seated them): it is read
    // with up to four, and its limit turns away later joins only.
    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t gameId = -1;
    CMNLobbyGameSettings settings;
    std::vector<std::unique_ptr<CMNLobbyPlayer>> members;  // in joining order
    int32_t creatorId = -1;

private:
    bool addUpTo(std::unique_ptr<CMNLobbyPlayer>&& player, size_t seats);
};

class CMNLobbyPlayerList : public CMNRecordList<CMNLobbyPlayer> {};

class CMNLobbyGameList : public CMNRecordList<CMNLobbyGame> {};

class CMNLobbyServer {
public:
    static constexpr int32_t kMinWireBytes = 20;

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t serverId = -1;
    std::u16string address;  // a dotted IPv4 address
    int32_t port = 0;
    std::u16string name;
    int32_t furtherValue = 0;  // carried unchanged
};
