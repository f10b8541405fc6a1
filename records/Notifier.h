#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The listeners of one kind of change: windows register when they are created and
// unregister when they are destroyed, and every notification calls each registered
// listener in registration order. A listener may unregister itself, or another one,
// while it is being called.
template <class... Args>
class Notifier
{
public:
    using Listener = std::function<void(Args...)>;

    // Returns the id to unregister with.
    int Add(Listener listener)
    {
        m_listeners.emplace_back(++m_lastId, std::make_unique<Listener>(std::move(listener)));
        return m_lastId;
    }

    void Remove(int id)
    {
        for (auto& entry : m_listeners) {
            if (entry.first != id || !entry.second)
                continue;
            // One being called may be this one: it lives on until the calls are over.
            if (m_depth > 0)
                m_removed.push_back(std::move(entry.second));
            entry.second = nullptr;
        }
        if (m_depth == 0)
            Compact();
    }

    // Inline, so that a change nobody listens to costs one test.
    void operator()(Args... args)
    {
        if (!m_listeners.empty())
            Notify(args...);
    }

    size_t Count() const
    {
        size_t n = 0;
        for (const auto& entry : m_listeners)
            n += entry.second ? 1 : 0;
        return n;
    }

private:
    [[gnu::noinline]] void Notify(Args... args)
    {
        ++m_depth;
        // Listeners added meanwhile wait for the next notification.
        const size_t count = m_listeners.size();
        for (size_t i = 0; i < count; ++i) {
            // It may unregister itself, or add listeners: a removed one is kept until the
            // calls are over, and an added one does not move it.
            if (Listener* listener = m_listeners[i].second.get())
                (*listener)(args...);
        }
        if (--m_depth == 0)
            Compact();
    }

    void Compact()
    {
        std::erase_if(m_listeners, [](const auto& entry) { return !entry.second; });
        // Destroyed once the list is whole again: what they hold may unregister more.
        const auto removed = std::move(m_removed);
        m_removed.clear();
    }

    std::vector<std::pair<int, std::unique_ptr<Listener>>> m_listeners;
    // Listeners removed while being notified, destroyed when the notification ends.
    std::vector<std::unique_ptr<Listener>> m_removed;
    int m_lastId = 0;
    int m_depth = 0;
};

// One registration with a notifier, removed when the owner goes (move-only).
template <class... Args>
class ListenerScope
{
public:
    ListenerScope() = default;
    ListenerScope(Notifier<Args...>& notifier, typename Notifier<Args...>::Listener listener)
        : m_notifier(&notifier), m_id(notifier.Add(std::move(listener)))
    {
    }
    ListenerScope(ListenerScope&& other) noexcept : m_notifier(std::exchange(other.m_notifier, nullptr)), m_id(other.m_id) {}
    ListenerScope& operator=(ListenerScope&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_notifier = std::exchange(other.m_notifier, nullptr);
            m_id = other.m_id;
        }
        return *this;
    }
    ListenerScope(const ListenerScope&) = delete;
    ListenerScope& operator=(const ListenerScope&) = delete;
    ~ListenerScope() { Reset(); }

    void Reset()
    {
        if (m_notifier)
            m_notifier->Remove(m_id);
        m_notifier = nullptr;
    }

private:
    Notifier<Args...>* m_notifier = nullptr;
    int m_id = 0;
};
