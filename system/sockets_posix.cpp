// POSIX sockets for the host build.
#include "system/sockets.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace sys {

// Callers hold only an opaque pointer; OpenTcpSocket allocates it and CloseSocket closes the
// descriptor and frees it.
struct Socket {
    int descriptor;
};

namespace {

// 1 ready, 0 timed out, -1 failed.
int32_t WaitFor(Socket* socket, short events, uint32_t wait_ms) {
    pollfd entry{socket->descriptor, events, 0};
    for (;;) {
        // poll returns the number of ready entries, or 0 when wait_ms passed with nothing ready.
        int ready = poll(&entry, 1, static_cast<int>(wait_ms));
        if (ready > 0) return 1;
        if (ready == 0) return 0;
        // A signal that interrupts poll restarts the wait with the full wait_ms instead of
        // reporting a failure.
        if (errno != EINTR) return -1;
    }
}

}  // namespace

// POSIX sockets need no library start-up, so this always succeeds.
bool StartSockets() { return true; }

bool ResolveHostIPv4(const char* host, uint32_t* out_address) {
    in_addr numeric;
    if (inet_pton(AF_INET, host, &numeric) == 1) {
        *out_address = numeric.s_addr;
        return true;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only IPv4 stream results are requested, so the first result's address can be read as a
    // sockaddr_in.
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    *out_address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

Socket* OpenTcpSocket() {
    // SOCK_CLOEXEC keeps the descriptor out of programs started later by exec.
    int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (descriptor < 0) return nullptr;
    int flags = fcntl(descriptor, F_GETFL, 0);
    // Non-blocking mode lets connect, send and recv return at once, so every wait goes through
    // poll with its bound.
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) {
        close(descriptor);
        return nullptr;
    }
    int one = 1;
    // TCP_NODELAY sends small writes at once instead of holding them back to combine them; a
    // failure here is ignored.
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return new Socket{descriptor};
}

void CloseSocket(Socket* socket) {
    if (!socket) return;
    close(socket->descriptor);
    delete socket;
}

bool BeginConnect(Socket* socket, uint32_t address, uint16_t port) {
    sockaddr_in target;
    std::memset(&target, 0, sizeof target);
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = address;
    int result = connect(socket->descriptor, reinterpret_cast<sockaddr*>(&target), sizeof target);
    // A non-blocking connect normally fails with EINPROGRESS; that and EINTR mean the attempt goes
    // on and WaitConnected finishes it.
    return result == 0 || errno == EINPROGRESS || errno == EINTR;
}

int32_t WaitConnected(Socket* socket, uint32_t wait_ms) {
    // A connecting socket turns writable when the attempt ends, whether it succeeded or failed.
    int32_t ready = WaitFor(socket, POLLOUT, wait_ms);
    if (ready <= 0) return ready;
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR tells the two apart: a refused connection also shows as writable.
    if (getsockopt(socket->descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return -1;
    return 1;
}

int32_t SendSome(Socket* socket, const void* data, size_t size, uint32_t wait_ms) {
    int32_t ready = WaitFor(socket, POLLOUT, wait_ms);
    if (ready <= 0) return ready;
    // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
    // which would end the process.
    ssize_t sent = send(socket->descriptor, data, size, MSG_NOSIGNAL);
    if (sent > 0) return static_cast<int32_t>(sent);
    // Writable yet still would-block counts as nothing sent (0), so the caller waits and tries
    // again.
    return (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) ? 0 : -1;
}

int32_t ReceiveSome(Socket* socket, void* buffer, size_t size, uint32_t wait_ms) {
    // Data that is already there is taken at once; only an empty socket is waited on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The first attempt reads without waiting; a return of 0 means the peer closed and is
        // passed on as 0.
        ssize_t received = recv(socket->descriptor, buffer, size, 0);
        if (received >= 0) return static_cast<int32_t>(received);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
        // If the wait said readable but recv still would block, the call ends with -2 instead of
        // waiting a second time.
        if (attempt == 1) break;
        int32_t ready = WaitFor(socket, POLLIN, wait_ms);
        if (ready == 0) return -2;
        if (ready < 0) return -1;
    }
    return -2;
}

}  // namespace sys
