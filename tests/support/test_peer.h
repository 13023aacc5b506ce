// A scripted server on 127.0.0.1 for the tests that talk to the network. It speaks only the bytes
// a test hands it: frames are written from hand-made message bytes with their length put in
// front, and read back whole. Every wait is for a socket event, bounded so a broken test fails
// instead of hanging.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvtest {

using Bytes = std::vector<uint8_t>;

// Little-endian pieces for writing messages by hand.
Bytes le32(int32_t value);
Bytes wide(const std::u16string& text);  // unit count, then UTF-16LE units
Bytes cat(std::initializer_list<Bytes> parts);
// A frame: the 16-bit length counting itself, then the message.
Bytes frame(const Bytes& message);

class ScriptedPeer {
public:
    static constexpr int kWaitMs = 5000;  // upper bound of every wait; never reached in a pass

    // Listens on 127.0.0.1 on a free port. A receive buffer size, when given, applies to the
    // accepted connection.
    explicit ScriptedPeer(int receiveBufferBytes = 0);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int port() const { return port_; }
    bool accept();
    bool connected() const { return connection_ >= 0; }

    bool send(const Bytes& bytes);
    bool sendFrame(const Bytes& message) { return send(frame(message)); }
    // Sends from `offset` on as much as the socket takes without waiting; returns the new
    // offset (the end when everything is out). A connection the other side has closed is
    // closed here too.
    size_t sendSome(const Bytes& bytes, size_t offset);
    // The next whole frame's message bytes; nothing when the connection closed or the wait
    // ran out.
    std::optional<Bytes> readFrame();
    // Whatever has arrived, without waiting.
    Bytes readAvailable();
    // True when a frame or more is waiting to be read.
    bool hasData(int waitMs = 0);
    // Closes the accepted connection (the client sees the close).
    void closeConnection();

private:
    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
    Bytes pending_;  // received bytes not yet cut into frames
};

// A listener on 127.0.0.1 whose queue of unaccepted connections is full, so that a further
// connect stays unanswered (its handshake is dropped) for as long as the object lives.
class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    int port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens.
int refusedPort();
// Waits until the socket has something to read (or an error or the close).
bool waitReadable(int fd, int waitMs = ScriptedPeer::kWaitMs);

}  // namespace qvtest
