// A small HTTP/1.1 (optionally TLS) server on 127.0.0.1 for the web client tests: canned replies per path,
// optional delays, one thread per connection so a slow reply never holds up the next request.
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
    void Start();
    void Stop();

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port><path>" (https for a TLS server); host replaces 127.0.0.1 when given.
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;
    // Request paths in arrival order (handshake failures never get here).
    std::vector<std::string> RequestedPaths() const;

private:
    void AcceptLoop();
    void Serve(int fd);

    SSL_CTX* m_tls = nullptr;
    int m_listenFd = -1;
    int m_port = 0;
    std::map<std::string, HttpReply> m_replies;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopSignal;
    std::vector<std::thread> m_connections;
    std::vector<std::string> m_paths;
};

// A port on 127.0.0.1 that nothing listens on (bound and released again), for connection-refused cases.
int UnusedLocalPort();

}  // namespace platform::net::testing
