#pragma once
// Keeps one class-wide pointer to the first live instance of T.
//
// The pointer is held as the base: while this constructor runs, the object
// is not yet a T, and converting `this` to T* there is undefined behaviour.
// Instance() converts once the object is whole.

template <typename T>
class Singleton {
public:
    Singleton() {
        if (!instance) instance = this;
    }
    virtual ~Singleton() {
        if (instance) instance = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    static T* Instance() { return static_cast<T*>(instance); }

private:
    static inline Singleton* instance = nullptr;
};
