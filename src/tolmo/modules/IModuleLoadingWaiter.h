// Implemented by a module that holds the boot loading screen: the modules sub-loader waits frame by frame
// while any loaded module that implements it answers true.
#pragma once

namespace Tolmo::Modules {

class IModuleLoadingWaiter {
public:
    virtual ~IModuleLoadingWaiter() = default;
    virtual bool NeedWaitLoadingScreen() = 0;
};

}  // namespace Tolmo::Modules
