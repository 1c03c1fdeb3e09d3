#pragma once
// Keeps one class-wide pointer to the first live instance of T.

template <typename T>
class Singleton {
public:
    Singleton() {
        if (!instance) instance = static_cast<T*>(this);
    }
    virtual ~Singleton() {
        if (instance) instance = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    static inline T* instance = nullptr;
};
