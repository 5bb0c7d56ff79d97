#pragma once
// A weak reference to an engine object that reads as null once the object is destroyed.
// Use it wherever a pointer may outlive its target: static instances, persistent objects
// that point into a scene, callbacks that run after a scene load.

#include <memory>

namespace engine {

// Liveness token shared by an object and the references to it.
struct Life {
    bool alive = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = object->LifeToken();
    }
    T* Get() const {
        auto life = life_.lock();
        return life && life->alive ? ptr_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Life> life_;
};

}  // namespace engine
