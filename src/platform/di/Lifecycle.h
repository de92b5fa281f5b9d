// Hooks a container runs on the objects it creates or holds: once after its roots are built, and when it goes away.
#pragma once

namespace platform::di {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace platform::di
