/*
 * Wraps POSIX sockets on the loopback address for tests. ScriptedPeer listens on a port picked by
 * the system, accepts one connection at a time and sends raw bytes or length-prefixed frames. It
 * reassembles incoming frames through pending_, a buffer that readFrame fills and cuts. Every
 * blocking wait goes through waitReadable, bounded by kWaitMs. The free helpers write
 * little-endian integers and texts and join them into message bytes for the peers built on top.
 */
#include "support/test_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace qvtest {

// 1 gives 01 00 00 00, and -1 gives ff ff ff ff.
Bytes le32(int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// u"ab" gives 02 00 00 00 61 00 62 00.
Bytes wide(const std::u16string& text) {
    Bytes out = le32(static_cast<int32_t>(text.size()));
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit & 0xff));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes frame(const Bytes& message) {
    // The length counts its own two bytes: a 3-byte message gets 05 00 in front.
    const size_t length = message.size() + 2;
    Bytes out{static_cast<uint8_t>(length & 0xff), static_cast<uint8_t>(length >> 8)};
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

bool waitReadable(int fd, int waitMs) {
    pollfd entry{fd, POLLIN, 0};
    // A time-out or a poll error both give false.
    return ::poll(&entry, 1, waitMs) > 0;
}

// The port is bound so the system picks a free one, read back, and released on close. Nothing
// listens there afterwards.
int refusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);  // bound, never listening: a connect there is refused
    return ntohs(address.sin_port);
}

FullListener::FullListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 0);  // one connection fills the queue
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

FullListener::~FullListener() {
    ::close(filler_);
    ::close(listener_);
}

ScriptedPeer::ScriptedPeer(int receiveBufferBytes) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (receiveBufferBytes > 0) {
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes,
                     sizeof receiveBufferBytes);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
}

ScriptedPeer::~ScriptedPeer() {
    closeConnection();
    ::close(listener_);
}

bool ScriptedPeer::accept() {
    // Waits up to kWaitMs for a pending connection; none gives false.
    if (!waitReadable(listener_)) {
        return false;
    }
    connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // Bytes an earlier connection left unread never begin this one's frames.
    pending_.clear();
    if (connection_ >= 0) {
        // Every frame goes out as it is sent: several frames sent in a row all reach the
        // client at once, not the later ones only when it acknowledges the first.
        const int yes = 1;
        ::setsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    return connection_ >= 0;
}

bool ScriptedPeer::send(const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // signal.
        const ssize_t n =
            ::send(connection_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

size_t ScriptedPeer::sendSome(const Bytes& bytes, size_t offset) {
    while (offset < bytes.size()) {
        const ssize_t n = ::send(connection_, bytes.data() + offset, bytes.size() - offset,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN, EWOULDBLOCK and EINTR only mean the socket is full for now: the loop stops and
        // the caller resends from the returned offset.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            closeConnection();  // the other side is gone
            break;
        }
        if (n <= 0) {
            break;
        }
        offset += static_cast<size_t>(n);
    }
    return offset;
}

// Reads straight from the socket and bypasses pending_, so bytes read here are never cut into
// frames by readFrame.
Bytes ScriptedPeer::readAvailable() {
    Bytes out;
    uint8_t chunk[65536];
    while (connection_ >= 0) {
        const ssize_t n = ::recv(connection_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n <= 0) {
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

bool ScriptedPeer::hasData(int waitMs) {
    return !pending_.empty() || (connection_ >= 0 && waitReadable(connection_, waitMs));
}

std::optional<Bytes> ScriptedPeer::readFrame() {
    while (true) {
        if (pending_.size() >= 2) {
            // The two length bytes are read low byte first and include themselves: 05 00 aa bb cc
            // yields the message aa bb cc.
            const size_t length = pending_[0] | (pending_[1] << 8);
            if (length >= 2 && pending_.size() >= length) {
                Bytes message(pending_.begin() + 2, pending_.begin() + length);
                pending_.erase(pending_.begin(), pending_.begin() + length);
                return message;
            }
        }
        // Each read waits up to kWaitMs, and a time-out or closed connection returns nothing while
        // keeping the partial bytes in pending_.
        if (connection_ < 0 || !waitReadable(connection_)) {
            return std::nullopt;
        }
        uint8_t chunk[65536];
        const ssize_t n = ::recv(connection_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return std::nullopt;
        }
        pending_.insert(pending_.end(), chunk, chunk + n);
    }
}

void ScriptedPeer::closeConnection() {
    if (connection_ >= 0) {
        ::close(connection_);
        // Resetting to -1 makes a second close do nothing.
        connection_ = -1;
    }
}

}  // namespace qvtest
