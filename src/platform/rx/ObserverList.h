// The observers of a hot source (subject, reactive property), delivered in subscription order and safe
// against subscribing, disposing, or destroying the source from inside a delivery.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rx/Disposable.h"
#include "platform/rx/Observable.h"

namespace platform::rx::detail {

// Lives in a shared state owned by its source; handles refer to it weakly, so a Disposable that outlives
// the source does nothing. While a delivery runs, removed observers are only marked and erased when the
// outermost delivery ends, so the callback that is running is never destroyed under itself.
template <class T>
class ObserverList {
public:
    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    bool HasObservers() const { return m_active > 0; }
    bool Delivering() const { return m_depth > 0; }

    // Adds an observer; the Disposable removes it. Observers added during a delivery miss that value.
    static Disposable Add(const std::shared_ptr<ObserverList>& self, Observer<T> observer) {
        ObserverList& list = *self;
        const uint64_t id = list.m_nextId++;
        list.m_nodes.push_back(std::make_unique<Node>(Node{id, std::move(observer), true}));
        ++list.m_active;
        std::weak_ptr<ObserverList> weak = self;
        return Disposable([weak, id] {
            if (auto alive = weak.lock()) alive->Remove(id);
        });
    }

    // Every value reaches every observer. With `latestWins` (a value holder), a value set from inside
    // the delivery has already reached everyone, so the older one is not sent to the rest after it.
    void OnNext(const T& value, bool latestWins = false) {
        DeliveryScope scope(*this);
        const uint64_t generation = ++m_generation;
        const size_t count = m_nodes.size();
        for (size_t i = 0; i < count && !m_closed; ++i) {
            if (latestWins && generation != m_generation) break;
            Node* node = m_nodes[i].get();
            if (node->active) node->observer.OnNext(value);
        }
    }

    // Ends every observer: each gets `last` first when given (a one-shot result), then completion.
    void OnCompleted(const T* last = nullptr) {
        DeliveryScope scope(*this);
        const size_t count = m_nodes.size();
        for (size_t i = 0; i < count && !m_closed; ++i) {
            Node* node = m_nodes[i].get();
            if (!node->active) continue;
            if (last) node->observer.OnNext(*last);
            if (!node->active) continue;  // disposed itself on the value
            Deactivate(*node);
            node->observer.OnCompleted();
        }
    }

    // Gives the observer added last the current value (right after Add, so it is in the list and
    // hears any change made from inside this delivery).
    void DeliverToNewest(const T& value) {
        DeliveryScope scope(*this);
        Node* node = m_nodes.back().get();
        if (node->active) node->observer.OnNext(value);
    }

    // The owner is going away. A delivery in progress stops; the state is kept until it unwinds, so
    // nothing on the stack is destroyed under it.
    template <class State>
    static void Close(std::shared_ptr<State> state) {
        ObserverList& list = *state;
        list.m_closed = true;
        if (list.m_depth > 0) list.m_keepAlive = std::move(state);
    }

private:
    struct Node {
        uint64_t id;
        Observer<T> observer;
        bool active;
    };

    struct DeliveryScope {
        explicit DeliveryScope(ObserverList& list) : list(list) { ++list.m_depth; }
        ~DeliveryScope() { list.EndDelivery(); }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;
        ObserverList& list;
    };

    void Deactivate(Node& node) {
        node.active = false;
        --m_active;
        m_dirty = true;
    }

    void Remove(uint64_t id) {
        auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [id](const auto& n) { return n->id == id; });
        if (it == m_nodes.end() || !(*it)->active) return;
        Deactivate(**it);
        if (m_depth > 0) return;
        // Unlink before destroying: the observer's destructor may dispose other subscriptions here.
        std::unique_ptr<Node> gone = std::move(*it);
        m_nodes.erase(it);
        m_dirty = false;  // outside a delivery no other node is left inactive
    }

    void EndDelivery() {
        if (--m_depth > 0) return;
        std::vector<std::unique_ptr<Node>> gone;
        if (m_closed) {
            gone = std::move(m_nodes);
            m_nodes.clear();
            m_active = 0;
        } else if (m_dirty) {
            auto split = std::stable_partition(m_nodes.begin(), m_nodes.end(), [](const auto& n) { return n->active; });
            gone.assign(std::make_move_iterator(split), std::make_move_iterator(m_nodes.end()));
            m_nodes.erase(split, m_nodes.end());
        }
        m_dirty = false;
        // Last: releasing the keep-alive may destroy this list.
        std::shared_ptr<void> keep = std::move(m_keepAlive);
        gone.clear();
    }

    std::vector<std::unique_ptr<Node>> m_nodes;
    uint64_t m_nextId = 1;
    uint64_t m_generation = 0;
    size_t m_active = 0;
    int m_depth = 0;
    bool m_dirty = false;
    bool m_closed = false;
    std::shared_ptr<void> m_keepAlive;
};

}  // namespace platform::rx::detail
