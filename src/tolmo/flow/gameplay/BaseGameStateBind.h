// BaseGameState::BindAs, apart from the state's header: it needs the whole container, which a state's
// header need not read. A state's source file includes this where its BindInContainer binds.
#pragma once

#include <type_traits>

#include "platform/di/DiContainer.h"
#include "tolmo/flow/gameplay/BaseGameState.h"

template <class Self, class... Interfaces>
void Tolmo::GameCore::Gameplay::BaseGameState::BindAs(platform::di::DiContainer& container) {
    static_assert(std::is_base_of_v<BaseGameState, Self>, "a state binds as its own class");
    container.BindInterfacesAndSelfTo<Self, Interfaces...>().FromInstance(static_cast<Self&>(*this));
    QueueSelfForInject(container);
}
