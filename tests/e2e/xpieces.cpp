// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the program, makes it read its X connection in pieces with a pause between
// them, as when the thread that reads loses its core on a busy machine: a read that fills
// the reader's buffer leaves the rest for later, the next read finds nothing, and the wait
// that follows lasts 200 ms before it looks again.
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

std::atomic<bool> restHeld{false};
std::atomic<bool> pauseNext{false};

template <typename Function> Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// Whether fd is a connection to an X server: a local socket named after its display.
bool IsXConnection(int fd) {
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sun_family != AF_UNIX || length <= sizeof peer.sun_family) {
        return false;
    }
    // Abstract names start with a zero byte.
    const char* path = peer.sun_path[0] == '\0' ? peer.sun_path + 1 : peer.sun_path;
    return std::strstr(path, "/.X11-unix/X") != nullptr;
}

} // namespace

extern "C" ssize_t recvmsg(int fd, msghdr* message, int flags) {
    static auto* next = Next<ssize_t(int, msghdr*, int)>("recvmsg");
    if (!IsXConnection(fd)) {
        return next(fd, message, flags);
    }
    if (restHeld.exchange(false)) {
        errno = EAGAIN;
        return -1;
    }
    const ssize_t read = next(fd, message, flags);
    std::size_t room = 0;
    for (std::size_t i = 0; i < message->msg_iovlen; ++i) {
        room += message->msg_iov[i].iov_len;
    }
    if (read > 0 && static_cast<std::size_t>(read) == room) {
        restHeld = true;
        pauseNext = true;
    }
    return read;
}

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
    static auto* next = Next<int(pollfd*, nfds_t, int)>("poll");
    if (count == 1 && pauseNext && IsXConnection(fds[0].fd) && pauseNext.exchange(false)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return next(fds, count, timeout);
}
