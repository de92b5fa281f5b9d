// Loads lists of object templates for the phases: ItemGenerator instantiates them at given places or hands
// the loaded templates back; PassageItemGenerator is asked by gates for cards and makes none.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/assets/AssetReference.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

class ItemGenerator {
public:
    using ItemsCreated = std::function<void(const std::vector<platform::engine::GameObject*>& items)>;
    using TemplatesLoaded = std::function<void(const std::map<int, platform::assets::ObjectTemplate*>& templates)>;

    // The container, when given, injects what the created objects need; it must outlive the generator.
    explicit ItemGenerator(platform::di::DiContainer* container = nullptr) : m_container(container) {}
    void SetContainer(platform::di::DiContainer* container) { m_container = container; }

    // Once every template is loaded, the i-th is instantiated under the i-th position; `eventFinished` gets
    // the new objects in template order. An empty list never finishes. The references must outlive the loads.
    void CreateItems(std::vector<platform::assets::AssetReference>& refItems,
                     std::vector<platform::engine::Transform*> positionItems, ItemsCreated eventFinished);
    // Loads only; `eventFinished` gets index → template.
    void CreateVirtualItem(std::vector<platform::assets::AssetReference>& refItems, TemplatesLoaded eventFinished);

private:
    void LoadAll(std::vector<platform::assets::AssetReference>& refItems, TemplatesLoaded onAll);

    platform::di::DiContainer* m_container;
    std::vector<platform::engine::Ref<platform::engine::Transform>> m_positionItems;
    // Loads that finish after the generator is gone call nobody.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class PassageItemGenerator {
public:
    std::vector<platform::engine::GameObject*> CreatePassageItems(
        const std::vector<platform::assets::AssetReference>& refPassageItems,
        const std::vector<platform::engine::Transform*>& positionPassageItems);

private:
    std::vector<platform::assets::AssetReference> m_refPassageItems;
    std::vector<platform::engine::Transform*> m_positionPassageItems;
};

}  // namespace Content::VaultrunContent
