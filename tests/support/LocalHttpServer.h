#pragma once

// A tiny HTTP server on 127.0.0.1 for tests of the program's web requests. It answers every
// request with the same canned bytes, or stalls: it reads the request, sends the canned bytes
// (which may be empty) and then keeps the connection open without a word until it is destroyed.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    enum class Behaviour { AnswerAndClose, Stall };

    explicit LocalHttpServer(std::string response, Behaviour behaviour = Behaviour::AnswerAndClose)
        : response_(std::move(response)), behaviour_(behaviour) {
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

    // "http://127.0.0.1:PORT/", the base address the program appends its pages to.
    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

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

private:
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
            const bool keepGoing = Answer(connection);
            ::close(connection);
            if (!keepGoing)
                return;
        }
    }

    bool Answer(int connection) {
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!WaitReadable(connection))
                return false;
            char buffer[1024];
            const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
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
            const ssize_t written =
                ::send(connection, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                break;
            sent += static_cast<size_t>(written);
        }
        if (behaviour_ == Behaviour::Stall) {
            // Silent until the client gives up or the server stops.
            char ignored;
            while (true) {
                if (!WaitReadable(connection))
                    return false;
                if (::recv(connection, &ignored, 1, 0) <= 0)
                    return true;
            }
        }
        return true;
    }

    std::string response_;
    Behaviour behaviour_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requestLines_;
};
