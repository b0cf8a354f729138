#pragma once

// A tiny HTTP server on 127.0.0.1 for tests of the program's web requests. It answers every
// request with the same canned bytes, or stalls: it reads the request, sends the canned bytes
// (which may be empty) and then keeps the connection open without a word until it is destroyed.
// Given a TLS identity it speaks HTTPS with that identity's certificate.

#include "support/LocalTls.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    enum class Behaviour { AnswerAndClose, Stall };

    explicit LocalHttpServer(std::string response, Behaviour behaviour = Behaviour::AnswerAndClose,
                             const LocalTlsIdentity* tls = nullptr)
        : response_(std::move(response)), behaviour_(behaviour), tls_(tls) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe2(wake_, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "cannot start the local HTTP server";
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~LocalHttpServer() {
        if (thread_.joinable()) {
            const char stop = 's';
            [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
            thread_.join();
        }
        for (int fd : {listener_, wake_[0], wake_[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:PORT/" ("https://" with TLS), the base address the program appends its
    // pages to.
    std::string BaseAddress() const {
        return std::string(tls_ != nullptr ? "https" : "http") +
               "://127.0.0.1:" + std::to_string(port_) + "/";
    }

    int Port() const { return port_; }

    // How many connections were accepted, whatever came over them.
    int Connections() const { return connections_.load(); }

    // The request lines received so far ("GET /path HTTP/1.0").
    std::vector<std::string> RequestLines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requestLines_;
    }

    static std::string Ok(const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    static std::string NotFound() {
        return "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\n"
               "not found";
    }
    static std::string RedirectTo(const std::string& address) {
        return "HTTP/1.0 302 Found\r\nLocation: " + address + "\r\nContent-Length: 0\r\n\r\n";
    }

private:
    // One accepted connection, plain or through TLS.
    struct Channel {
        int connection;
        std::unique_ptr<TlsSession> tls;

        bool HasBuffered() const { return tls && tls->HasBuffered(); }
        ssize_t Receive(char* buffer, size_t size) {
            return tls ? tls->Receive(buffer, size) : ::recv(connection, buffer, size, 0);
        }
        ssize_t Send(const char* data, size_t size) {
            return tls ? tls->Send(data, size) : ::send(connection, data, size, MSG_NOSIGNAL);
        }
    };

    // Waits until the descriptor is readable; false when the server is being stopped.
    bool WaitReadable(int fd) const {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {
        }
        return (fds[1].revents & POLLIN) == 0;
    }

    void Serve() {
        while (WaitReadable(listener_)) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            ++connections_;
            const bool keepGoing = ServeConnection(connection);
            ::close(connection);
            if (!keepGoing)
                return;
        }
    }

    bool ServeConnection(int connection) {
        Channel channel{connection, nullptr};
        if (tls_ != nullptr) {
            // The client speaks first; once its hello is there the handshake does not wait long.
            if (!WaitReadable(connection))
                return false;
            channel.tls = tls_->Accept(connection);
            if (!channel.tls)
                return true;
        }
        return Answer(channel);
    }

    bool Answer(Channel& channel) {
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!channel.HasBuffered() && !WaitReadable(channel.connection))
                return false;
            char buffer[1024];
            const ssize_t received = channel.Receive(buffer, sizeof buffer);
            if (received <= 0)
                return true;
            request.append(buffer, static_cast<size_t>(received));
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requestLines_.push_back(request.substr(0, request.find("\r\n")));
        }
        size_t sent = 0;
        while (sent < response_.size()) {
            const ssize_t written = channel.Send(response_.data() + sent, response_.size() - sent);
            if (written <= 0)
                break;
            sent += static_cast<size_t>(written);
        }
        if (behaviour_ == Behaviour::Stall) {
            // Silent until the client gives up or the server stops.
            char ignored;
            while (true) {
                if (!channel.HasBuffered() && !WaitReadable(channel.connection))
                    return false;
                if (channel.Receive(&ignored, 1) <= 0)
                    return true;
            }
        }
        return true;
    }

    std::string response_;
    Behaviour behaviour_;
    const LocalTlsIdentity* tls_;
    std::atomic<int> connections_{0};
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requestLines_;
};
