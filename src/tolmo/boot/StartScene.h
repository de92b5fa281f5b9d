// The start scene (build index 0): the core loader with its splash, loading screen and loading camera.
#pragma once

#include "platform/di/DiFwd.h"
#include "tolmo/boot/CoreLoader.h"

namespace Tolmo::Boot {

struct StartSceneParts {
    CoreLoader* loader = nullptr;
    SplashScreenController* splash = nullptr;
    LoadingScreenController* loading = nullptr;
    platform::engine::GameObject* camera = nullptr;
};

// Builds the objects in the scene being built and injects them from the project container. `logo` is the
// branding configuration; it must outlive the loader.
StartSceneParts BuildStartScene(platform::di::DiContainer& container, LoadingLogoConfig& logo);

}  // namespace Tolmo::Boot
