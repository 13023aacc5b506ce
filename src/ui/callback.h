// How a control reports a result to its owner: the owner binds one of its own parameterless
// operations into a callback object and hands it to the control, which owns it from then on.
#pragma once

#include <memory>

class WFCallback {
public:
    virtual ~WFCallback() = default;
    virtual void invoke() = 0;
};

// Binds a target object and one of its parameterless member operations.
template <typename T>
class WFMemberCallback : public WFCallback {
public:
    using Operation = void (T::*)();

    WFMemberCallback(T* target, Operation operation) : target(target), operation(operation) {}

    void invoke() override { (target->*operation)(); }

    T* target;
    Operation operation;
};

// A control takes ownership of a callback handed to it: the one held before is deleted, unless
// the same object is handed in again, which is kept.
inline void setHeldCallback(std::unique_ptr<WFCallback>& held, WFCallback* callback) {
    if (held.get() != callback) {
        held.reset(callback);
    }
}
