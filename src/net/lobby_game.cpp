// Lobby records: membership of lobby games, the lobby lists and the wire forms.
#include "net/lobby_game.h"

#include "net/record_io.h"
#include "net/wire/serializer.h"

bool CMNLobbyGameSettings::read(WFDeserializer& in) {
    if (!(readByteInt(in, gameType) && in.readByte(reserved1) && in.readByte(maxPlayers) &&
          in.readByte(reserved2) && readByteInt(in, difficulty) && readByteInt(in, matchLength))) {
        return false;
    }
    // Reset on every read so a value from an earlier read does not linger; a limit byte of 0 or
    // above kMaxSeats is kept here and replaced by kMaxSeats, and any other limit is kept as sent.
    sentMaxPlayers = -1;
    if (maxPlayers == 0 || maxPlayers > kMaxSeats) {
        sentMaxPlayers = maxPlayers;
        maxPlayers = kMaxSeats;
    }
    return true;
}

void CMNLobbyGameSettings::write(WFSerializer& out) const {
    out.writeByte(static_cast<uint8_t>(gameType));
    out.writeByte(reserved1);
    // The clamped maxPlayers is what goes out; sentMaxPlayers is never written.
    out.writeByte(maxPlayers);
    out.writeByte(reserved2);
    out.writeByte(static_cast<uint8_t>(difficulty));
    out.writeByte(static_cast<uint8_t>(matchLength));
}

bool CMNLobbyPlayer::read(WFDeserializer& in) {
    if (!in.readInt(playerId)) {
        return false;
    }
    in.readWideString(name);
    // Only the wire fields are read; wantsRestart, restartLoading and restartReady keep their
    // values.
    return in.ok() && in.readByte(computer) && readByteInt(in, state) &&
           readByteInt(in, thirdValue);
}

void CMNLobbyPlayer::write(WFSerializer& out) const {
    out.writeInt(playerId);
    out.writeWideString(name);
    out.writeByte(computer);
    out.writeByte(static_cast<uint8_t>(state));
    out.writeByte(static_cast<uint8_t>(thirdValue));
}

template <typename T>
bool CMNRecordList<T>::read(WFDeserializer& in) {
    return readOwnedList(in, records, kUnlimitedCount, u"lobby list count");
}

template <typename T>
void CMNRecordList<T>::write(WFSerializer& out) const {
    writeOwnedList(out, records);
}

// read and write are defined only in this file, so these explicit instantiations are what lets
// other files call them for these two record types.
template class CMNRecordList<CMNLobbyPlayer>;
template class CMNRecordList<CMNLobbyGame>;

bool CMNLobbyGame::addMember(std::unique_ptr<CMNLobbyPlayer>&& player) {
    // The smaller of the game's limit and kMaxSeats: with maxPlayers 2 and two members seated, a
    // third join is refused.
    return addUpTo(std::move(player), std::min<size_t>(settings.maxPlayers, kMaxSeats));
}

bool CMNLobbyGame::seatMember(std::unique_ptr<CMNLobbyPlayer>&& player) {
    return addUpTo(std::move(player), kMaxSeats);
}

bool CMNLobbyGame::addUpTo(std::unique_ptr<CMNLobbyPlayer>&& player, size_t seats) {
    // At or past the count: a game that holds more members than its limit is full too.
    if (!player || members.size() >= seats || findMember(player->playerId)) {
        return false;
    }
    members.push_back(std::move(player));
    return true;
}

bool CMNLobbyGame::removeMember(int32_t playerId) {
    for (auto& member : members) {
        if (member->playerId == playerId) {
            // The last member's pointer overwrites the found one, destroying that member, and
            // order is not kept; when the found one is the last, the pop destroys it. The
            // immediate return matters because pop_back leaves the loop's end iterator stale.
            member = std::move(members.back());
            members.pop_back();
            return true;
        }
    }
    return false;
}

CMNLobbyPlayer* CMNLobbyGame::findMember(int32_t playerId) const {
    for (const auto& member : members) {
        if (member->playerId == playerId) {
            return member.get();
        }
    }
    return nullptr;
}

void CMNLobbyGame::assign(const CMNLobbyGame& other) {
    if (this == &other) {
        return;
    }
    gameId = other.gameId;
    // Present members are not cleared; seatMember skips an id already present and anything past
    // kMaxSeats, and its false is ignored.
    settings.assign(other.settings);
    creatorId = other.creatorId;
    for (const auto& member : other.members) {
        auto copy = std::make_unique<CMNLobbyPlayer>();
        copy->assign(*member);
        seatMember(std::move(copy));
    }
}

bool CMNLobbyGame::read(WFDeserializer& in) {
    // The bound is the table's four seats, not the game's limit: a server that seated more
    // players than the limit says still sends a game the lobby can show.
    return in.readInt(gameId) && settings.read(in) &&
           readOwnedList(in, members, kMaxSeats, u"lobby game member count") &&
           in.readInt(creatorId);
}

void CMNLobbyGame::write(WFSerializer& out) const {
    out.writeInt(gameId);
    settings.write(out);
    writeOwnedList(out, members);
    out.writeInt(creatorId);
}

bool CMNLobbyServer::read(WFDeserializer& in) {
    if (!in.readInt(serverId)) {
        return false;
    }
    // String reads report failure only through in.ok(), so it is checked after each one before the
    // next field.
    in.readWideString(address);
    if (!in.ok() || !in.readInt(port)) {
        return false;
    }
    in.readWideString(name);
    return in.ok() && in.readInt(furtherValue);
}

void CMNLobbyServer::write(WFSerializer& out) const {
    out.writeInt(serverId);
    out.writeWideString(address);
    out.writeInt(port);
    out.writeWideString(name);
    out.writeInt(furtherValue);
}
