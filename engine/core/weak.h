#pragma once
// Weak handles: a pointer to something owned elsewhere (a node, or any object holding a
// LifetimeToken) that reads as null once the target is gone. Check before each use.

#include <memory>

namespace vaq::engine {

// Owners of tasks and weak handles that are not nodes hold one of these; when it is destroyed,
// everything bound to it is dropped.
class LifetimeToken {
public:
    LifetimeToken() : m_alive(std::make_shared<int>(0)) {}
    LifetimeToken(const LifetimeToken&) = delete;
    LifetimeToken& operator=(const LifetimeToken&) = delete;
    std::weak_ptr<const void> lifetime() const { return m_alive; }

private:
    std::shared_ptr<int> m_alive;
};

// True for a default-constructed weak_ptr (no owner given), false for one that points at an owner,
// alive or not.
inline bool is_unset(const std::weak_ptr<const void>& w) {
    const std::weak_ptr<const void> none;
    return !w.owner_before(none) && !none.owner_before(w);
}

template <typename T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    // T must offer lifetime() (every Node does).
    Weak(T* target) : m_ptr(target) {
        if (target) m_life = target->lifetime();
    }
    Weak(T& target) : Weak(&target) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Weak(const Weak<U>& other) : m_life(other.lifetime()), m_ptr(other.get()) {}

    T* get() const { return m_life.expired() ? nullptr : m_ptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return m_life.expired(); }
    void reset() {
        m_life.reset();
        m_ptr = nullptr;
    }
    std::weak_ptr<const void> lifetime() const { return m_life; }
    bool operator==(const Weak& o) const { return get() == o.get(); }

private:
    std::weak_ptr<const void> m_life;
    T* m_ptr = nullptr;
};

}  // namespace vaq::engine
