// A small HTTP/1.1 (optionally TLS) server on 127.0.0.1 for tests that talk to the network: canned replies
// per path, or a scripted sequence of them (503, 503, 503, then 200), optional delays, request bodies read
// and kept, one thread per connection so a slow reply never holds up the next request.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace platform::net::testing {

class SelfSignedCertificate;

struct HttpReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};
    // Takes the request and never answers (a hung server) until the server stops.
    bool neverReply = false;
};

class LocalHttpServer {
public:
    // Plain HTTP.
    LocalHttpServer();
    // HTTPS with the given certificate.
    explicit LocalHttpServer(const SelfSignedCertificate& certificate);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Register before Start(). Unknown paths answer 404.
    void Handle(const std::string& path, HttpReply reply);
    // Appends to the path's script: requests take its replies in order and the last one keeps answering.
    void Enqueue(const std::string& path, HttpReply reply);
    void Start();
    void Stop();

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port><path>" (https for a TLS server); host replaces 127.0.0.1 when given.
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;
    // Request paths in arrival order (handshake failures never get here).
    std::vector<std::string> RequestedPaths() const;
    struct Request {
        std::string method;
        std::string path;
        std::string body;
        int status = 0;  // what it was answered
    };
    std::vector<Request> Requests() const;

private:
    void AcceptLoop();
    void Serve(int fd);

    SSL_CTX* m_tls = nullptr;
    int m_listenFd = -1;
    int m_port = 0;
    std::map<std::string, std::vector<HttpReply>> m_replies;
    std::map<std::string, size_t> m_served;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopSignal;
    std::vector<std::thread> m_connections;
    std::vector<std::string> m_paths;
    std::vector<Request> m_requests;
};

// A port on 127.0.0.1 that nothing listens on (bound and released again), for connection-refused cases.
int UnusedLocalPort();

}  // namespace platform::net::testing
