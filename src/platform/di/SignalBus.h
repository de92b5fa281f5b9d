// Signal bus: declared messages by payload type (and optional string id) with subscribers in subscription order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/di/TypeKey.h"
#include "platform/di/TypeName.h"
#include "platform/engine/Connection.h"

namespace platform::di {

class DiContainer;

// Firing or subscribing to an undeclared signal, declaring one twice, or a required subscriber missing.
class SignalError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What Fire does when a declared signal has nobody subscribed.
enum class MissingSubscriber {
    Warning,   // logs a warning (the default)
    Optional,  // nothing
    Required,  // throws SignalError
};

namespace detail {

class SignalDeclarationBase {
public:
    SignalDeclarationBase(const TypeKey& key, std::string id);
    virtual ~SignalDeclarationBase() = default;
    SignalDeclarationBase(const SignalDeclarationBase&) = delete;
    SignalDeclarationBase& operator=(const SignalDeclarationBase&) = delete;

    const TypeKey& Key() const { return m_key; }
    const std::string& Id() const { return m_id; }
    // "'Type'" or "'Type' with id \"id\"", for messages.
    std::string Describe() const;
    MissingSubscriber Missing() const { return m_missing; }
    void SetMissing(MissingSubscriber missing) { m_missing = missing; }
    // Logs or throws as declared; called when firing with nobody subscribed.
    void ReportNoSubscriber() const;

    std::size_t SubscriberCount() const { return m_live; }
    virtual bool Remove(std::uint64_t token) = 0;
    virtual bool Contains(std::uint64_t token) const = 0;

protected:
    std::size_t m_live = 0;

private:
    TypeKey m_key;
    std::string m_id;
    MissingSubscriber m_missing = MissingSubscriber::Warning;
};

template <class T>
class SignalDeclaration final : public SignalDeclarationBase {
public:
    using Handler = std::function<void(const T&)>;

    SignalDeclaration(const TypeKey& key, std::string id) : SignalDeclarationBase(key, std::move(id)) {}

    std::uint64_t Add(Handler handler);
    bool Remove(std::uint64_t token) override;
    bool Contains(std::uint64_t token) const override;
    void Dispatch(const T& payload);

private:
    struct Entry {
        std::uint64_t token;
        Handler handler;
        bool removed;  // during a dispatch, until the outermost one sweeps it
    };

    // Entries stay in place while handlers subscribe during a dispatch; removal during a dispatch only marks the
    // entry, and the outermost dispatch sweeps them.
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::uint64_t m_nextToken = 1;
    int m_depth = 0;
    bool m_swept = true;
};

}  // namespace detail

// A subscription that ends when this object is destroyed (or on Disconnect). Release keeps it for as long as the
// signal's declaration lives. Safe to outlive the bus.
class SignalConnection {
public:
    SignalConnection() = default;
    SignalConnection(std::weak_ptr<detail::SignalDeclarationBase> declaration, std::uint64_t token)
        : m_declaration(std::move(declaration)), m_token(token) {}
    SignalConnection(SignalConnection&& other) noexcept;
    SignalConnection& operator=(SignalConnection&& other) noexcept;
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;
    ~SignalConnection() { Disconnect(); }

    bool Connected() const;
    // Returns whether a subscription was ended.
    bool Disconnect();
    void Release();
    // Moves the subscription into the engine's one handle type, for a class that holds every kind in one place.
    operator engine::Connection() &&;

private:
    std::weak_ptr<detail::SignalDeclarationBase> m_declaration;
    std::uint64_t m_token = 0;
};

// Returned by DeclareSignal to choose what firing without subscribers does.
class SignalDeclarationBinder {
public:
    explicit SignalDeclarationBinder(detail::SignalDeclarationBase& declaration) : m_declaration(&declaration) {}
    SignalDeclarationBinder& OptionalSubscriber();
    SignalDeclarationBinder& OptionalSubscriberWithWarning();
    SignalDeclarationBinder& RequireSubscriber();

private:
    detail::SignalDeclarationBase* m_declaration;
};

// One bus per container. A signal is looked up here, then in the parent buses, and its subscribers live with its
// declaration: firing a parent's signal on a child bus reaches the parent's subscribers. Subscriptions made through
// a bus on its parents' signals end when that bus is destroyed. Firing a declared signal with nobody subscribed
// logs a warning unless it is declared OptionalSubscriber (or throws with RequireSubscriber).
// Dispatch works on the subscribers present when it starts: changes made by handlers affect later dispatches only.
class SignalBus {
public:
    explicit SignalBus(SignalBus* parent = nullptr);
    ~SignalBus();
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    SignalBus* Parent() const { return m_parent; }

    // Throws SignalError when already declared on this bus.
    template <class T>
    SignalDeclarationBinder DeclareSignal(std::string id = {});
    template <class T>
    bool IsSignalDeclared(std::string_view id = {}) const;
    template <class T>
    bool HasSubscribers(std::string_view id = {}) const;

    template <class T>
    [[nodiscard]] SignalConnection Subscribe(std::function<void(const T&)> handler);
    template <class T>
    [[nodiscard]] SignalConnection Subscribe(std::function<void()> handler);
    template <class T>
    [[nodiscard]] SignalConnection SubscribeId(std::string_view id, std::function<void(const T&)> handler);
    template <class T>
    [[nodiscard]] SignalConnection SubscribeId(std::string_view id, std::function<void()> handler);

    // Throws SignalError when the signal is not declared here or in a parent.
    template <class T>
    void Fire(const T& payload);
    template <class T>
    void Fire();
    template <class T>
    void FireId(std::string_view id, const T& payload);
    // Fires when declared; returns whether it was.
    template <class T>
    bool TryFire(const T& payload);
    template <class T>
    bool TryFireId(std::string_view id, const T& payload);

private:
    using DeclarationPtr = std::shared_ptr<detail::SignalDeclarationBase>;

    const DeclarationPtr* Find(const TypeKey& key, std::string_view id) const;
    // Throws SignalError naming the signal when it is not declared.
    const DeclarationPtr& Require(const TypeKey& key, std::string_view id, const char* action) const;
    detail::SignalDeclarationBase& AddDeclaration(DeclarationPtr declaration);
    // Remembers a subscription on a parent's declaration, to end it with this bus.
    void TrackForeign(const DeclarationPtr& declaration, std::uint64_t token);

    template <class T>
    SignalConnection Connect(std::string_view id, std::function<void(const T&)> handler);
    template <class T>
    detail::SignalDeclaration<T>& Declaration(const DeclarationPtr& declaration) const;

    SignalBus* m_parent;
    std::unordered_map<TypeKey, std::vector<DeclarationPtr>, TypeKeyHash> m_declarations;
    std::vector<std::pair<std::weak_ptr<detail::SignalDeclarationBase>, std::uint64_t>> m_foreign;
    std::size_t m_foreignPruneAt = 16;
};

// Binds a SignalBus into a container (and, from then on, one into each of its new sub-containers).
class SignalBusInstaller {
public:
    static void Install(DiContainer& container);
};

// ---------------------------------------------------------------------------------------------------------------

namespace detail {

template <class T>
std::uint64_t SignalDeclaration<T>::Add(Handler handler) {
    const std::uint64_t token = m_nextToken++;
    m_entries.push_back(std::make_unique<Entry>(Entry{token, std::move(handler), false}));
    ++m_live;
    return token;
}

template <class T>
bool SignalDeclaration<T>::Remove(std::uint64_t token) {
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if ((*entry)->token != token || (*entry)->removed) continue;
        --m_live;
        if (m_depth == 0) {
            // Dies off the list: its handler's captures may end other subscriptions to this signal.
            const std::unique_ptr<Entry> dropped = std::move(*entry);
            m_entries.erase(entry);
        } else {
            (*entry)->removed = true;
            m_swept = false;
        }
        return true;
    }
    return false;
}

template <class T>
bool SignalDeclaration<T>::Contains(std::uint64_t token) const {
    for (const auto& entry : m_entries) {
        if (entry->token == token) return !entry->removed;
    }
    return false;
}

template <class T>
void SignalDeclaration<T>::Dispatch(const T& payload) {
    const std::size_t count = m_entries.size();  // entries added by handlers wait for the next dispatch
    struct Depth {
        SignalDeclaration& self;
        explicit Depth(SignalDeclaration& s) : self(s) { ++self.m_depth; }
        ~Depth() {
            if (--self.m_depth == 0 && !self.m_swept) {
                self.m_swept = true;
                auto kept = std::stable_partition(self.m_entries.begin(), self.m_entries.end(),
                                                  [](const auto& entry) { return !entry->removed; });
                // The removed die off the list, as in Remove.
                std::vector<std::unique_ptr<Entry>> dropped(std::make_move_iterator(kept),
                                                            std::make_move_iterator(self.m_entries.end()));
                self.m_entries.erase(kept, self.m_entries.end());
            }
        }
    } depth(*this);
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *m_entries[i];
        // One removed by an earlier handler is not called: its subscriber may be gone.
        if (!entry.removed) entry.handler(payload);
    }
}

}  // namespace detail

template <class T>
SignalDeclarationBinder SignalBus::DeclareSignal(std::string id) {
    static_assert(!std::is_reference_v<T> && !std::is_const_v<T>, "declare signals by their plain payload type");
    return SignalDeclarationBinder(
        AddDeclaration(std::make_shared<detail::SignalDeclaration<T>>(TypeKey::Of<T>(), std::move(id))));
}

template <class T>
bool SignalBus::IsSignalDeclared(std::string_view id) const {
    return Find(TypeKey::Of<T>(), id) != nullptr;
}

template <class T>
bool SignalBus::HasSubscribers(std::string_view id) const {
    const DeclarationPtr* declaration = Find(TypeKey::Of<T>(), id);
    return declaration && (*declaration)->SubscriberCount() > 0;
}

template <class T>
detail::SignalDeclaration<T>& SignalBus::Declaration(const DeclarationPtr& declaration) const {
    return static_cast<detail::SignalDeclaration<T>&>(*declaration);
}

template <class T>
SignalConnection SignalBus::Connect(std::string_view id, std::function<void(const T&)> handler) {
    const DeclarationPtr& declaration = Require(TypeKey::Of<T>(), id, "Subscribed to");
    const std::uint64_t token = Declaration<T>(declaration).Add(std::move(handler));
    TrackForeign(declaration, token);
    return SignalConnection(declaration, token);
}

template <class T>
SignalConnection SignalBus::Subscribe(std::function<void(const T&)> handler) {
    return Connect<T>({}, std::move(handler));
}

template <class T>
SignalConnection SignalBus::Subscribe(std::function<void()> handler) {
    return Connect<T>({}, [handler = std::move(handler)](const T&) { handler(); });
}

template <class T>
SignalConnection SignalBus::SubscribeId(std::string_view id, std::function<void(const T&)> handler) {
    return Connect<T>(id, std::move(handler));
}

template <class T>
SignalConnection SignalBus::SubscribeId(std::string_view id, std::function<void()> handler) {
    return Connect<T>(id, [handler = std::move(handler)](const T&) { handler(); });
}

template <class T>
void SignalBus::Fire(const T& payload) {
    FireId<T>({}, payload);
}

template <class T>
void SignalBus::Fire() {
    FireId<T>({}, T{});
}

template <class T>
void SignalBus::FireId(std::string_view id, const T& payload) {
    detail::SignalDeclaration<T>& declaration = Declaration<T>(Require(TypeKey::Of<T>(), id, "Fired"));
    if (declaration.SubscriberCount() == 0) {
        declaration.ReportNoSubscriber();
        return;
    }
    declaration.Dispatch(payload);
}

template <class T>
bool SignalBus::TryFire(const T& payload) {
    return TryFireId<T>({}, payload);
}

template <class T>
bool SignalBus::TryFireId(std::string_view id, const T& payload) {
    if (!Find(TypeKey::Of<T>(), id)) return false;
    FireId<T>(id, payload);
    return true;
}

}  // namespace platform::di
