// Winsock for the win32 build. ws2_32.dll loads with the first request (StartSockets), not with the
// executable: only the HTTP client uses sockets, and most games never make a request.
#include "system/sockets.h"

#include <winsock2.h>
#include <windows.h>

#include <cstring>

#include "system/system_library_win32.h"

namespace sys {

struct Socket {
    SOCKET handle;
};

namespace {

// The Winsock functions this file calls, typed after their declarations.
struct ovWinsock {
    decltype(&::WSAStartup) WSAStartup;
    decltype(&::WSAGetLastError) WSAGetLastError;
    decltype(&::inet_addr) inet_addr;
    decltype(&::gethostbyname) gethostbyname;
    decltype(&::socket) socket;
    decltype(&::ioctlsocket) ioctlsocket;
    decltype(&::setsockopt) setsockopt;
    decltype(&::closesocket) closesocket;
    decltype(&::connect) connect;
    decltype(&::select) select;
    decltype(&::send) send;
    decltype(&::recv) recv;
};

ovWinsock winsock;  // filled once by StartSockets; every other function runs after it succeeded

template <typename Function>
bool Find(const char* name, Function* out) {
    *out = OVI_SystemFunction<Function>("ws2_32.dll", name);
    return *out != nullptr;
}

bool LoadWinsock() {
    return Find("WSAStartup", &winsock.WSAStartup) && Find("WSAGetLastError", &winsock.WSAGetLastError) &&
           Find("inet_addr", &winsock.inet_addr) && Find("gethostbyname", &winsock.gethostbyname) &&
           Find("socket", &winsock.socket) && Find("ioctlsocket", &winsock.ioctlsocket) &&
           Find("setsockopt", &winsock.setsockopt) && Find("closesocket", &winsock.closesocket) &&
           Find("connect", &winsock.connect) && Find("select", &winsock.select) && Find("send", &winsock.send) &&
           Find("recv", &winsock.recv);
}

// FD_ISSET without the library's helper: whether the set holds the socket.
bool InSet(const fd_set& set, SOCKET handle) {
    for (u_int i = 0; i < set.fd_count && i < FD_SETSIZE; ++i) {
        if (set.fd_array[i] == handle) return true;
    }
    return false;
}

// Port in network byte order (htons without the library).
u_short NetworkPort(uint16_t port) { return static_cast<u_short>(((port & 0xff) << 8) | (port >> 8)); }

timeval Interval(uint32_t wait_ms) {
    timeval interval;
    interval.tv_sec = static_cast<long>(wait_ms / 1000);
    interval.tv_usec = static_cast<long>((wait_ms % 1000) * 1000);
    return interval;
}

// 1 readable, 0 timed out, -1 failed.
int32_t WaitReadable(Socket* socket, uint32_t wait_ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket->handle, &readable);
    timeval interval = Interval(wait_ms);
    int ready = winsock.select(0, &readable, nullptr, nullptr, &interval);
    return ready > 0 ? 1 : ready == 0 ? 0 : -1;
}

// 1 writable, 0 timed out, -1 failed (a failed connect shows in the exception set).
int32_t WaitWritable(Socket* socket, uint32_t wait_ms) {
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket->handle, &writable);
    FD_SET(socket->handle, &failed);
    timeval interval = Interval(wait_ms);
    int ready = winsock.select(0, nullptr, &writable, &failed, &interval);
    if (ready < 0 || InSet(failed, socket->handle)) return -1;
    return ready > 0 ? 1 : 0;
}

}  // namespace

bool StartSockets() {
    // A function-local static starts the library exactly once, also when the first requests of the
    // process come from several threads at the same time.
    static const bool started = [] {
        WSADATA data;
        return LoadWinsock() && winsock.WSAStartup(MAKEWORD(1, 1), &data) == 0;
    }();
    return started;
}

bool ResolveHostIPv4(const char* host, uint32_t* out_address) {
    unsigned long numeric = winsock.inet_addr(host);
    if (numeric != INADDR_NONE || std::strcmp(host, "255.255.255.255") == 0) {
        *out_address = static_cast<uint32_t>(numeric);
        return true;
    }
    // gethostbyname keeps its result per thread, so concurrent requests do not share it.
    hostent* entry = winsock.gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) return false;
    std::memcpy(out_address, entry->h_addr_list[0], 4);
    return true;
}

Socket* OpenTcpSocket() {
    SOCKET handle = winsock.socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) return nullptr;
    u_long non_blocking = 1;
    if (winsock.ioctlsocket(handle, FIONBIO, &non_blocking) != 0) {
        winsock.closesocket(handle);
        return nullptr;
    }
    BOOL one = TRUE;
    winsock.setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    return new Socket{handle};
}

void CloseSocket(Socket* socket) {
    if (!socket) return;
    winsock.closesocket(socket->handle);
    delete socket;
}

bool BeginConnect(Socket* socket, uint32_t address, uint16_t port) {
    sockaddr_in target;
    std::memset(&target, 0, sizeof target);
    target.sin_family = AF_INET;
    target.sin_port = NetworkPort(port);
    target.sin_addr.s_addr = address;
    if (winsock.connect(socket->handle, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) return true;
    return winsock.WSAGetLastError() == WSAEWOULDBLOCK;
}

int32_t WaitConnected(Socket* socket, uint32_t wait_ms) { return WaitWritable(socket, wait_ms); }

int32_t SendSome(Socket* socket, const void* data, size_t size, uint32_t wait_ms) {
    int32_t ready = WaitWritable(socket, wait_ms);
    if (ready <= 0) return ready;
    int chunk = size > 0x100000 ? 0x100000 : static_cast<int>(size);
    int sent = winsock.send(socket->handle, static_cast<const char*>(data), chunk, 0);
    if (sent > 0) return sent;
    return (sent == SOCKET_ERROR && winsock.WSAGetLastError() == WSAEWOULDBLOCK) ? 0 : -1;
}

int32_t ReceiveSome(Socket* socket, void* buffer, size_t size, uint32_t wait_ms) {
    // Data that is already there is taken at once; only an empty socket is waited on.
    int chunk = size > 0x100000 ? 0x100000 : static_cast<int>(size);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int received = winsock.recv(socket->handle, static_cast<char*>(buffer), chunk, 0);
        if (received >= 0) return received;
        if (winsock.WSAGetLastError() != WSAEWOULDBLOCK) return -1;
        if (attempt == 1) break;
        int32_t ready = WaitReadable(socket, wait_ms);
        if (ready == 0) return -2;
        if (ready < 0) return -1;
    }
    return -2;
}

}  // namespace sys
