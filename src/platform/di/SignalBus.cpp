/*
 * Keeps message declarations per bus, finds them by payload type and id from a bus upward through
 * its parents, and manages how long subscriptions to them last. A subscription is a weak reference
 * to its declaration plus a token, so a handle may outlive the declaration and then does nothing.
 * A signal has to be declared before it is subscribed to or fired, or Require throws. A bus also
 * records the tokens it obtained on declarations of its parents, and its destructor removes them
 * there.
 */
#include "platform/di/SignalBus.h"

#include <algorithm>

#include "platform/di/DiContainer.h"
#include "platform/engine/Log.h"

namespace platform::di {

namespace detail {

SignalDeclarationBase::SignalDeclarationBase(const TypeKey& key, std::string id) : m_key(key), m_id(std::move(id)) {}

std::string SignalDeclarationBase::Describe() const {
    std::string text = "signal '" + TypeName(m_key.type) + "'";
    if (!m_id.empty()) text += " with id \"" + m_id + "\"";
    return text;
}

// FireId calls this instead of dispatching, so with Required the exception leaves the Fire call
// itself and no handler has run.
void SignalDeclarationBase::ReportNoSubscriber() const {
    switch (m_missing) {
        case MissingSubscriber::Optional:
            return;
        case MissingSubscriber::Warning:
            platform::engine::Log::Warning("Fired " + Describe() + " but nobody is subscribed to it");
            return;
        case MissingSubscriber::Required:
            throw SignalError("Fired " + Describe() + " but nobody is subscribed to it (declared RequireSubscriber)");
    }
}

}  // namespace detail

// The token is zeroed in the source because its destructor calls Disconnect too. Zero can stand
// for "no subscription" since declarations number their tokens from 1.
SignalConnection::SignalConnection(SignalConnection&& other) noexcept
    : m_declaration(std::move(other.m_declaration)), m_token(std::exchange(other.m_token, 0)) {}

SignalConnection& SignalConnection::operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
        // Ends the subscription held so far; without this its token would be overwritten and its
        // handler would stay connected.
        Disconnect();
        m_declaration = std::move(other.m_declaration);
        m_token = std::exchange(other.m_token, 0);
    }
    return *this;
}

bool SignalConnection::Connected() const {
    const auto declaration = m_declaration.lock();
    return declaration && m_token != 0 && declaration->Contains(m_token);
}

bool SignalConnection::Disconnect() {
    const auto declaration = m_declaration.lock();
    // False when the declaration is gone or the token was already removed, for instance by the
    // destructor of the bus it was made through.
    const bool removed = declaration && m_token != 0 && declaration->Remove(m_token);
    m_declaration.reset();
    m_token = 0;
    return removed;
}

void SignalConnection::Release() {
    m_declaration.reset();
    m_token = 0;
}

// Leaves this handle empty, so its destructor can't end the subscription that the returned
// connection now controls.
SignalConnection::operator engine::Connection() && {
    const std::uint64_t token = std::exchange(m_token, 0);
    std::weak_ptr<detail::SignalDeclarationBase> declaration = std::move(m_declaration);
    m_declaration.reset();
    if (token == 0) return {};
    return engine::Connection([declaration = std::move(declaration), token] {
        if (const auto live = declaration.lock()) live->Remove(token);
    });
}

SignalDeclarationBinder& SignalDeclarationBinder::OptionalSubscriber() {
    m_declaration->SetMissing(MissingSubscriber::Optional);
    return *this;
}

SignalDeclarationBinder& SignalDeclarationBinder::OptionalSubscriberWithWarning() {
    m_declaration->SetMissing(MissingSubscriber::Warning);
    return *this;
}

SignalDeclarationBinder& SignalDeclarationBinder::RequireSubscriber() {
    m_declaration->SetMissing(MissingSubscriber::Required);
    return *this;
}

SignalBus::SignalBus(SignalBus* parent) : m_parent(parent) {}

SignalBus::~SignalBus() {
    for (const auto& [weak, token] : m_foreign) {
        if (const auto declaration = weak.lock()) declaration->Remove(token);
    }
}

// The nearest bus wins: a child may declare the same type and id as its parent and then hides the
// parent's. The result points into that bus's vector, so declaring another signal of the same type
// there may invalidate it.
const SignalBus::DeclarationPtr* SignalBus::Find(const TypeKey& key, std::string_view id) const {
    for (const SignalBus* bus = this; bus; bus = bus->m_parent) {
        const auto found = bus->m_declarations.find(key);
        if (found == bus->m_declarations.end()) continue;
        for (const DeclarationPtr& declaration : found->second) {
            if (declaration->Id() == id) return &declaration;
        }
    }
    return nullptr;
}

const SignalBus::DeclarationPtr& SignalBus::Require(const TypeKey& key, std::string_view id, const char* action) const {
    if (const DeclarationPtr* declaration = Find(key, id)) return *declaration;
    std::string text = std::string(action) + " undeclared signal '" + TypeName(key.type) + "'";
    if (!id.empty()) text += " with id \"" + std::string(id) + "\"";
    throw SignalError(text + " (declare it with DeclareSignal first)");
}

detail::SignalDeclarationBase& SignalBus::AddDeclaration(DeclarationPtr declaration) {
    auto& list = m_declarations[declaration->Key()];
    for (const DeclarationPtr& existing : list) {
        if (existing->Id() == declaration->Id()) throw SignalError(declaration->Describe() + " is declared twice");
    }
    list.push_back(std::move(declaration));
    return *list.back();
}

void SignalBus::TrackForeign(const DeclarationPtr& declaration, std::uint64_t token) {
    const auto local = m_declarations.find(declaration->Key());
    // Compares the declaration itself, not just its type: this bus may declare the type under one
    // id while the subscription went to a parent's declaration under another.
    if (local != m_declarations.end() &&
        std::find(local->second.begin(), local->second.end(), declaration) != local->second.end()) {
        return;
    }
    // Subscriptions that ended meanwhile are dropped now and then, so the list stays as long as the live ones.
    if (m_foreign.size() >= m_foreignPruneAt) {
        std::erase_if(m_foreign, [](const auto& entry) {
            const auto target = entry.first.lock();
            return !target || !target->Contains(entry.second);
        });
        // With 20 live entries left the next sweep waits for 40, with 5 it waits for 16. Doubling
        // keeps the sweeping cost per subscription small.
        m_foreignPruneAt = std::max<std::size_t>(16, m_foreign.size() * 2);
    }
    m_foreign.emplace_back(declaration, token);
}

void SignalBusInstaller::Install(DiContainer& container) {
    container.BindSignalBus();
}

}  // namespace platform::di
