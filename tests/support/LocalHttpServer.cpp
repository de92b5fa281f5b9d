/*
 * Serves canned HTTP replies from background threads. Start opens the listening socket and an
 * accept thread, which gives each connection a thread of its own running Serve; that reads one
 * request, picks the path's next reply, records the request, waits out a delay if there is one and
 * answers. The mutex guards the records, the reply counters and the list of threads, and the stop
 * signal wakes replies that are waiting. Replies are registered without the lock, so that must be
 * done before Start. Stop ends the accept thread first and the connections after it.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "support/SelfSignedCertificate.h"

namespace platform::net::testing {

namespace {

int ListenOnLoopback(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so tests running in parallel do not collide;
    // getsockname below reads back which one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    *port = ntohs(address.sin_port);
    return fd;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Reads and writes one connection, plain or through TLS.
class Connection {
public:
    // Takes over both the socket and the TLS session; a null `ssl` means plain HTTP.
    Connection(int fd, SSL* ssl) : m_fd(fd), m_ssl(ssl) {}
    ~Connection() {
        if (m_ssl != nullptr) {
            // The TLS closing message needs the socket, and SSL_free does not close a descriptor
            // given by SSL_set_fd, hence session first, then socket.
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        close(m_fd);
    }
    long Read(char* buffer, int size) {
        return m_ssl != nullptr ? SSL_read(m_ssl, buffer, size) : recv(m_fd, buffer, static_cast<size_t>(size), 0);
    }
    void Write(const std::string& data) {
        size_t done = 0;
        // A send may take just part of the data, so the loop goes on from `done`. An error drops
        // the rest, as the client may have given up.
        while (done < data.size()) {
            const int chunk = static_cast<int>(data.size() - done);
            const long n = m_ssl != nullptr ? SSL_write(m_ssl, data.data() + done, chunk)
                                            : send(m_fd, data.data() + done, static_cast<size_t>(chunk), MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

private:
    int m_fd;
    SSL* m_ssl;
};

}  // namespace

LocalHttpServer::LocalHttpServer() {
    // A client that gives up (time-out) leaves the server writing into a closed socket.
    std::signal(SIGPIPE, SIG_IGN);
}

// The delegated constructor has finished by the time this body runs, so a throw here still runs
// the destructor, which frees the context. The context keeps its own references to the certificate
// and key.
LocalHttpServer::LocalHttpServer(const SelfSignedCertificate& certificate) : LocalHttpServer() {
    m_tls = SSL_CTX_new(TLS_server_method());
    if (m_tls == nullptr || SSL_CTX_use_certificate(m_tls, certificate.Certificate()) != 1 ||
        SSL_CTX_use_PrivateKey(m_tls, certificate.Key()) != 1) {
        throw std::runtime_error("cannot set up the TLS context");
    }
}

LocalHttpServer::~LocalHttpServer() {
    Stop();
    SSL_CTX_free(m_tls);
}

// Replaces whatever the path had with a one-entry script, so that entry answers every request.
// Enqueue appends instead.
void LocalHttpServer::Handle(const std::string& path, HttpReply reply) {
    m_replies[path] = {std::move(reply)};
}

void LocalHttpServer::Enqueue(const std::string& path, HttpReply reply) {
    m_replies[path].push_back(std::move(reply));
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LocalHttpServer::Start() {
    m_listenFd = ListenOnLoopback(&m_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

void LocalHttpServer::Stop() {
    // Nothing to do before Start or on a second call, so the destructor may follow an explicit
    // Stop.
    if (!m_acceptThread.joinable()) return;
    {
        // The flag changes under the mutex so that a connection thread cannot check it, miss the
        // notification and then go to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    m_acceptThread.join();
    // Closed once the accept thread is gone, since that thread polls this descriptor.
    close(m_listenFd);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        // No thread can be added any more. The list is moved out and joined without the lock,
        // because Serve needs the mutex to finish.
        connections.swap(m_connections);
    }
    for (auto& thread : connections) thread.join();
}

// The port is 0 until Start has run, so build URLs after it.
std::string LocalHttpServer::Url(const std::string& path, const std::string& host) const {
    return std::string(m_tls != nullptr ? "https://" : "http://") + host + ":" + std::to_string(m_port) + path;
}

std::vector<std::string> LocalHttpServer::RequestedPaths() const {
    std::lock_guard lock(m_mutex);
    return m_paths;
}

void LocalHttpServer::AcceptLoop() {
    while (!m_stopping) {
        pollfd waiting{m_listenFd, POLLIN, 0};
        // The 20 ms limit lets the loop see m_stopping even when no client connects.
        if (poll(&waiting, 1, 20) <= 0) continue;
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, fd] { Serve(fd); });
    }
}

void LocalHttpServer::Serve(int fd) {
    // Never hang a test on a client that stops talking.
    timeval timeout{2, 0};
    // Set before the handshake, so that SSL_accept is bound by the two seconds as well.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    SSL* ssl = nullptr;
    if (m_tls != nullptr) {
        ssl = SSL_new(m_tls);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            close(fd);
            return;
        }
    }
    Connection connection(fd, ssl);

    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const long n = connection.Read(buffer, sizeof buffer);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t start = request.find(' ');
    const size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return;
    const std::string method = request.substr(0, start);
    // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so the path is the 2 characters from 5:
    // "/a".
    const std::string path = request.substr(start + 1, end - start - 1);
    // The body: as many bytes as Content-Length says, after the blank line.
    const size_t headerEnd = request.find("\r\n\r\n") + 4;
    size_t length = 0;
    for (const char* name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
        const size_t at = request.find(name);
        // A match past the blank line belongs to the body and is ignored. stoul stops at the line
        // end after the digits.
        if (at != std::string::npos && at < headerEnd) length = std::stoul(request.substr(at + std::strlen(name)));
    }
    // Part of the body may have arrived with the headers, so the total is compared: headers of 80
    // bytes and a length of 10 need 90 bytes.
    while (request.size() < headerEnd + length) {
        const long n = connection.Read(buffer, sizeof buffer);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    const std::string body = request.substr(headerEnd, length);

    HttpReply reply{404, "not found", {}, std::chrono::milliseconds(0)};
    {
        std::unique_lock lock(m_mutex);
        m_paths.push_back(path);
        if (const auto it = m_replies.find(path); it != m_replies.end() && !it->second.empty()) {
            size_t& served = m_served[path];
            // With 503, 503, 503, 200 queued, `served` runs 0, 1, 2, 3 and picks each in turn;
            // from then on the index stays at 3.
            reply = it->second[std::min(served, it->second.size() - 1)];
            ++served;
        }
        // Recorded before any wait, so a test sees the request even if its client times out.
        // Status 0 marks one left unanswered.
        m_requests.push_back({method, path, body, reply.neverReply ? 0 : reply.status});
        if (reply.neverReply) {
            m_stopSignal.wait(lock, [this] { return m_stopping.load(); });
            return;
        }
        if (reply.delay.count() > 0) {
            // Waiting releases the mutex, so other connections carry on meanwhile. A stop during
            // the delay ends the connection without a reply.
            if (m_stopSignal.wait_for(lock, reply.delay, [this] { return m_stopping.load(); })) return;
        }
    }

    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    // Each connection carries one request: the socket closes when `connection` goes out of scope.
    response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : reply.headers) response += name + ": " + value + "\r\n";
    response += "\r\n";
    response += reply.body;
    connection.Write(response);
}

int UnusedLocalPort() {
    int port = 0;
    close(ListenOnLoopback(&port));
    return port;
}

}  // namespace platform::net::testing
