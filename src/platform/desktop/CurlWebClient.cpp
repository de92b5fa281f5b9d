#include "platform/desktop/CurlWebClient.h"

#include <curl/curl.h>

#include <cmath>
#include <csignal>
#include <deque>
#include <map>
#include <stdexcept>

#include "platform/engine/Log.h"

namespace platform::desktop {

using net::RequestId;
using net::WebCallback;
using net::WebResponse;

namespace detail {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;

// State of one transfer; its address is handed to libcurl, so it lives on the heap and never moves.
struct Transfer {
    RequestId id = 0;
    EasyPtr easy;
    std::string body;
    size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    WebCallback callback;
    // A POST's body and headers, kept alive for the transfer (libcurl reads them while it runs).
    std::string requestBody;
    curl_slist* headers = nullptr;
    const char* method = "GET";
    ~Transfer() { curl_slist_free_all(headers); }
};

}  // namespace detail

namespace {

using detail::Transfer;

CURLcode InitialiseCurl() {
    // With CURLOPT_NOSIGNAL libcurl leaves SIGPIPE alone, and a TLS peer that hangs up mid-write would
    // otherwise end the whole game. Only the default action is replaced; a handler the host set stays.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
    return curl_global_init(CURL_GLOBAL_DEFAULT);
}

void EnsureCurlInitialised() {
    // curl_global_init is not thread-safe; the first client is created on the main thread before any
    // transfer, which is what this relies on.
    static const CURLcode s_initResult = InitialiseCurl();
    if (s_initResult != CURLE_OK) {
        throw std::runtime_error(std::string("libcurl initialisation failed: ") + curl_easy_strerror(s_initResult));
    }
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBodyBytes) {
        transfer->bodyTooLarge = true;
        return 0;  // makes libcurl abort with CURLE_WRITE_ERROR
    }
    transfer->body.append(data, bytes);
    return bytes;
}

CURLcode Configure(Transfer& transfer, const std::string& url, double timeoutSeconds,
                   const CurlWebClientOptions& options) {
    CURL* easy = transfer.easy.get();
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(easy, option, value);
    };
    // The error buffer first, so that even a failing option below leaves a message in it.
    set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    set(CURLOPT_URL, url.c_str());
    if (transfer.headers != nullptr) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDS, transfer.requestBody.data());
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.requestBody.size()));
        set(CURLOPT_HTTPHEADER, transfer.headers);
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, options.maxRedirects);
    // Both checks on: a certificate problem must be a failed request, never a silent success.
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) set(CURLOPT_CAINFO, options.caFile.c_str());
    if (timeoutSeconds > 0) {
        set(CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(std::ceil(timeoutSeconds * 1000.0))));
    }
    // libcurl would otherwise use signals for DNS time-outs, which is unsafe in a program with threads.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_USERAGENT, options.userAgent.c_str());
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    return rc;
}

WebResponse Finish(Transfer& transfer, CURLcode result) {
    if (result != CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        std::string error = transfer.bodyTooLarge             ? "response body larger than the limit"
                            : transfer.errorBuffer[0] != '\0' ? std::string(transfer.errorBuffer)
                                                              : std::string(curl_easy_strerror(result));
        WebResponse response = net::MakeTransportFailure(std::move(error), status);
        response.body = std::move(transfer.body);
        return response;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    return net::MakeHttpResponse(status, std::move(transfer.body));
}

std::unique_ptr<Transfer> NewTransfer(RequestId id, size_t maxBodyBytes) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->maxBodyBytes = maxBodyBytes;
    transfer->easy.reset(curl_easy_init());
    return transfer;
}

}  // namespace

struct CurlWebClient::Impl {
    CurlWebClientOptions options;
    CURLM* multi = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> active;
    struct Finished {
        std::uint64_t sequence;
        std::unique_ptr<Transfer> transfer;
        WebResponse response;
    };
    // Finished but not yet handed to their callbacks, in order of finishing.
    std::deque<Finished> finished;
    std::uint64_t nextSequence = 0;
    RequestId nextId = 1;

    ~Impl() {
        for (auto& [id, transfer] : active) curl_multi_remove_handle(multi, transfer->easy.get());
        active.clear();
        curl_multi_cleanup(multi);
    }

    void Complete(std::unique_ptr<Transfer> transfer, WebResponse response) {
        if (!response.ok) {
            char* url = nullptr;
            curl_easy_getinfo(transfer->easy.get(), CURLINFO_EFFECTIVE_URL, &url);
            engine::Log::Warning("web: " + std::string(transfer->method) + " " +
                                 net::LoggableUrl(url != nullptr ? url : "?") + " failed: " + response.error);
        }
        finished.push_back({nextSequence++, std::move(transfer), std::move(response)});
    }
};

CurlWebClient::CurlWebClient() : CurlWebClient(CurlWebClientOptions{}) {}

CurlWebClient::CurlWebClient(CurlWebClientOptions options) : m_impl(std::make_unique<Impl>()) {
    EnsureCurlInitialised();
    m_impl->options = std::move(options);
    m_impl->multi = curl_multi_init();
    if (m_impl->multi == nullptr) throw std::runtime_error("libcurl: cannot create a multi handle");
}

CurlWebClient::~CurlWebClient() = default;

RequestId CurlWebClient::Get(const std::string& url, double timeoutSeconds, WebCallback callback) {
    auto transfer = NewTransfer(m_impl->nextId++, m_impl->options.maxBodyBytes);
    return Start(std::move(transfer), url, timeoutSeconds, std::move(callback));
}

RequestId CurlWebClient::Post(const std::string& url, const std::string& body, const std::string& contentType,
                              double timeoutSeconds, WebCallback callback) {
    auto transfer = NewTransfer(m_impl->nextId++, m_impl->options.maxBodyBytes);
    transfer->requestBody = body;
    transfer->method = "POST";
    transfer->headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
    // libcurl would otherwise wait for a "100 Continue" before sending a large body.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    return Start(std::move(transfer), url, timeoutSeconds, std::move(callback));
}

RequestId CurlWebClient::Start(std::unique_ptr<Transfer> transfer, const std::string& url, double timeoutSeconds,
                               WebCallback callback) {
    const RequestId id = transfer->id;
    transfer->callback = std::move(callback);
    if (!transfer->easy) {
        m_impl->Complete(std::move(transfer), net::MakeTransportFailure("libcurl: cannot create a transfer"));
        return id;
    }
    // Failures here are still answered through Update(), so callers see one delivery path.
    CURLcode rc = Configure(*transfer, url, timeoutSeconds, m_impl->options);
    if (rc == CURLE_OK) {
        const CURLMcode added = curl_multi_add_handle(m_impl->multi, transfer->easy.get());
        if (added != CURLM_OK) {
            m_impl->Complete(std::move(transfer), net::MakeTransportFailure(curl_multi_strerror(added)));
            return id;
        }
        m_impl->active.emplace(id, std::move(transfer));
        return id;
    }
    WebResponse failure = Finish(*transfer, rc);
    m_impl->Complete(std::move(transfer), std::move(failure));
    return id;
}

void CurlWebClient::Cancel(RequestId id) {
    if (const auto it = m_impl->active.find(id); it != m_impl->active.end()) {
        curl_multi_remove_handle(m_impl->multi, it->second->easy.get());
        m_impl->active.erase(it);
        return;
    }
    std::erase_if(m_impl->finished, [id](const Impl::Finished& entry) { return entry.transfer->id == id; });
}

void CurlWebClient::Update() {
    if (!m_impl->active.empty()) {
        int running = 0;
        const CURLMcode rc = curl_multi_perform(m_impl->multi, &running);
        if (rc != CURLM_OK) engine::Log::Error(std::string("web: libcurl multi failed: ") + curl_multi_strerror(rc));
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_impl->multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            void* owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(m_impl->multi, message->easy_handle);
            const auto it = m_impl->active.find(static_cast<Transfer*>(owner)->id);
            if (it == m_impl->active.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            m_impl->active.erase(it);
            WebResponse response = Finish(*transfer, result);
            m_impl->Complete(std::move(transfer), std::move(response));
        }
    }
    // Only what finished before this point is delivered now: a callback that starts a request, or a
    // request that fails at once, is answered on a later Update().
    const std::uint64_t cutoff = m_impl->nextSequence;
    while (!m_impl->finished.empty() && m_impl->finished.front().sequence < cutoff) {
        Impl::Finished done = std::move(m_impl->finished.front());
        m_impl->finished.pop_front();
        if (done.transfer->callback) done.transfer->callback(done.response);
    }
}

size_t CurlWebClient::PendingCount() const {
    return m_impl->active.size() + m_impl->finished.size();
}

WebResponse CurlWebClient::GetBlocking(const std::string& url, double timeoutSeconds) {
    auto transfer = NewTransfer(0, m_impl->options.maxBodyBytes);
    if (!transfer->easy) return net::MakeTransportFailure("libcurl: cannot create a transfer");
    CURLcode rc = Configure(*transfer, url, timeoutSeconds, m_impl->options);
    if (rc == CURLE_OK) rc = curl_easy_perform(transfer->easy.get());
    WebResponse response = Finish(*transfer, rc);
    if (!response.ok) engine::Log::Warning("web: GET " + net::LoggableUrl(url) + " failed: " + response.error);
    return response;
}

}  // namespace platform::desktop
