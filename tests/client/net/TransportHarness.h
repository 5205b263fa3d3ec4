#pragma once
#include "tests/support/TestPaths.h"
// Frames for transport tests without a scene: each frame runs the main-thread
// queue, then resumes the routine under test, as the frame loop does. Virtual
// time moves only when a frame is given a dt; waits for real I/O step frames
// of dt 0 under a real-time guard.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/Clock.h"
#include "engine/core/Routine.h"
#include "engine/core/Threads.h"

namespace krel::test {

class TransportFrames {
public:
    TransportFrames() { engine::MainThreadQueue::MarkMainThread(); }

    engine::VirtualClock& clock() { return *clock_; }
    double Now() const { return double(engine::Clock::Current().MonotonicNanos()) * 1e-9; }

    void Frame(engine::Routine* routine = nullptr, double dt = 0) {
        if (dt > 0) clock_->Advance(dt);
        engine::MainThreadQueue::Instance().Drain();
        if (routine && !routine->IsDone()) routine->MoveNext();
        if (dt == 0) std::this_thread::yield();
    }

    // Frames of `dt` until `done` holds; false when `realSeconds` pass first.
    bool Until(const std::function<bool()>& done, engine::Routine* routine = nullptr, double dt = 0,
               double realSeconds = 20) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame(routine, dt);
        }
        return true;
    }

    // Runs a routine to its end.
    bool Run(engine::Routine& routine, double dt = 0, double realSeconds = 20) {
        return Until([&] { return routine.IsDone(); }, &routine, dt, realSeconds);
    }

private:
    engine::ScopedVirtualClock clock_;
};

// The folder of the committed test certificates.
inline std::string CertDir() { return krel::test::TestData("client/net/certs"); }

// A port on 127.0.0.1 that refuses connections while this lives: bound, never listening.
class DeadPort {
public:
    DeadPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~DeadPort() { ::close(fd_); }
    DeadPort(const DeadPort&) = delete;
    DeadPort& operator=(const DeadPort&) = delete;
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace krel::test
