// TCP sockets for the HTTP client: one implementation on Winsock (sockets_win32.cpp) and one on
// POSIX sockets (sockets_posix.cpp). Every wait is bounded so that callers can look at their cancel
// flag between waits; nothing here blocks for longer than the wait it was given, except the name
// look-up of a host that is not a numeric address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sys {

struct Socket;

// Starts the socket library for the process; safe to call from many threads at once, the library
// starts exactly once. False when it cannot start.
bool StartSockets();

// First IPv4 address of a host name or dotted address, in network byte order; false when unknown.
bool ResolveHostIPv4(const char* host, uint32_t* out_address);

// A new TCP socket in non-blocking mode, or null.
Socket* OpenTcpSocket();
void CloseSocket(Socket* socket);

// Starts connecting; false when the attempt failed at once.
bool BeginConnect(Socket* socket, uint32_t address, uint16_t port);
// Waits up to wait_ms for the connection: 1 connected, 0 still pending, -1 failed.
int32_t WaitConnected(Socket* socket, uint32_t wait_ms);

// Sends up to size bytes, waiting up to wait_ms for room: bytes sent (> 0), 0 when nothing could be
// sent within the wait, -1 on failure.
int32_t SendSome(Socket* socket, const void* data, size_t size, uint32_t wait_ms);

// Receives up to size bytes, waiting up to wait_ms for data: bytes received (> 0), 0 when the peer
// closed the connection, -1 on failure, -2 when nothing arrived within the wait.
int32_t ReceiveSome(Socket* socket, void* buffer, size_t size, uint32_t wait_ms);

}  // namespace sys
