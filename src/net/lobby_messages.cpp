// Lobby, account and connection messages: their bodies.
#include "net/lobby_messages.h"

#include "net/record_io.h"
#include "net/wire/serializer.h"

bool CMNChatMsg::read(WFDeserializer& in) {
    if (!readHeader(in) || !in.readInt(playerId)) {
        return false;
    }
    in.readWideString(text);
    if (!in.ok() || !readByteInt(in, channel)) {
        return false;
    }
    // targetPlayerId is read only for the direct channel; for other channels it keeps its earlier
    // value.
    return channel != kChannelDirect || in.readInt(targetPlayerId);
}

void CMNChatMsg::write(WFSerializer& out) const {
    writeHeader(out);
    out.writeInt(playerId);
    out.writeWideString(text);
    out.writeByte(static_cast<uint8_t>(channel));
    // Mirrors read: the target goes out only with channel 2, so reader and writer agree on the
    // body length.
    if (channel == kChannelDirect) {
        out.writeInt(targetPlayerId);
    }
}

bool CMNPublishGameMsg::read(WFDeserializer& in) {
    // settings.read replaces a limit of 0 or above kMaxSeats before character is read.
    return readHeader(in) && settings.read(in) && readByteInt(in, character);
}

void CMNPublishGameMsg::write(WFSerializer& out) const {
    writeHeader(out);
    settings.write(out);
    out.writeByte(static_cast<uint8_t>(character));
}

bool CMNGameAnnouncedMsg::read(WFDeserializer& in) {
    // Here the creator precedes the settings, unlike CMNLobbyGame's wire form, where the settings
    // follow the game id and the creator comes last.
    return readHeader(in) && in.readInt(gameId) && in.readInt(creatorId) && settings.read(in);
}

void CMNGameAnnouncedMsg::write(WFSerializer& out) const {
    writeHeader(out);
    out.writeInt(gameId);
    out.writeInt(creatorId);
    settings.write(out);
}

bool CMNJoinGameMsg::read(WFDeserializer& in) {
    return readHeader(in) && in.readInt(gameId) && readByteInt(in, character);
}

void CMNJoinGameMsg::write(WFSerializer& out) const {
    writeHeader(out);
    out.writeInt(gameId);
    out.writeByte(static_cast<uint8_t>(character));
}

bool CMNLobbyServerMsg::read(WFDeserializer& in) {
    return readHeader(in) && server.read(in);
}

void CMNLobbyServerMsg::write(WFSerializer& out) const {
    writeHeader(out);
    server.write(out);
}

CMNLobbyServer* CMNLoginReplyMsg::findLobbyServer(int32_t serverId) const {
    // A linear scan returning the first match; the pointer stays owned by lobbyServers and is
    // valid only while that entry is kept.
    for (const auto& server : lobbyServers) {
        if (server->serverId == serverId) {
            return server.get();
        }
    }
    return nullptr;
}

bool CMNLoginReplyMsg::read(WFDeserializer& in) {
    // News come before servers on the wire, though lobbyServers is declared first; the three
    // timing values follow in this order.
    return readHeader(in) &&
           readOwnedList(in, newsItems, kUnlimitedCount, u"login reply news count") &&
           readOwnedList(in, lobbyServers, kUnlimitedCount, u"login reply server count") &&
           in.readInt(keepAliveInterval) && in.readInt(receiveTimeout) && in.readInt(timeoutFactor);
}

void CMNLoginReplyMsg::write(WFSerializer& out) const {
    writeHeader(out);
    writeOwnedList(out, newsItems);
    writeOwnedList(out, lobbyServers);
    out.writeInt(keepAliveInterval);
    out.writeInt(receiveTimeout);
    out.writeInt(timeoutFactor);
}

bool CMNLobbyContentsMsg::read(WFDeserializer& in) {
    // The three lists are read by CMNRecordList::read in this order; a failure leaves the later
    // lists as they were.
    return readHeader(in) && in.readInt(ownPlayerId) && players.read(in) && openGames.read(in) &&
           activeGames.read(in);
}

void CMNLobbyContentsMsg::write(WFSerializer& out) const {
    writeHeader(out);
    out.writeInt(ownPlayerId);
    players.write(out);
    openGames.write(out);
    activeGames.write(out);
}

bool CMNPlayerEnteredLobbyMsg::read(WFDeserializer& in) {
    return readHeader(in) && player.read(in);
}

void CMNPlayerEnteredLobbyMsg::write(WFSerializer& out) const {
    writeHeader(out);
    player.write(out);
}

bool CMNLoginMsg::read(WFDeserializer& in) {
    if (!readHeader(in) || !readByteInt(in, clientKind) || !readByteInt(in, connectMode)) {
        return false;
    }
    // The five strings are read in this fixed order, the same list write walks; changing either
    // list's order alone moves every later field.
    for (std::u16string* text : {&userName, &password, &email, &version, &furtherText}) {
        in.readWideString(*text);
        if (!in.ok()) {
            return false;
        }
    }
    return in.readInt(newestNewsId);
}

void CMNLoginMsg::write(WFSerializer& out) const {
    writeHeader(out);
    out.writeByte(static_cast<uint8_t>(clientKind));
    out.writeByte(static_cast<uint8_t>(connectMode));
    for (const std::u16string* text : {&userName, &password, &email, &version, &furtherText}) {
        out.writeWideString(*text);
    }
    out.writeInt(newestNewsId);
}

bool CMNJoinedGameMsg::read(WFDeserializer& in) {
    // game.read bounds the members by kMaxSeats, not by the game's limit; ownPlayerId follows the
    // game.
    return readHeader(in) && game.read(in) && in.readInt(ownPlayerId);
}

void CMNJoinedGameMsg::write(WFSerializer& out) const {
    writeHeader(out);
    game.write(out);
    out.writeInt(ownPlayerId);
}

bool CMNNetMsg62::read(WFDeserializer& in) {
    if (!readHeader(in)) {
        return false;
    }
    // Exactly six ints; on a failure the defaults {0, 0, 0, 0, 3, 3} remain in the slots not yet
    // read.
    for (int32_t& value : values) {
        if (!in.readInt(value)) {
            return false;
        }
    }
    return true;
}

void CMNNetMsg62::write(WFSerializer& out) const {
    writeHeader(out);
    for (int32_t value : values) {
        out.writeInt(value);
    }
}
