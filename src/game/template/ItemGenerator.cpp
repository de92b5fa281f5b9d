/*
 * Loads a list of templates asynchronously and reports once, when the last load has answered.
 * CreateItems then instantiates the results under their places, while CreateVirtualItem passes the
 * index-to-template map straight on. Loads may finish in any order, so results are keyed by their
 * index in the list.
 */
#include "game/template/ItemGenerator.h"

#include "platform/assets/IInjectable.h"
#include "platform/engine/Check.h"
#include "platform/engine/Log.h"
#include "tolmo/util/AssetReferenceExtensions.h"

namespace Content::VaultrunContent {

using platform::assets::AssetReference;
using platform::assets::ObjectTemplate;
using platform::engine::GameObject;
using platform::engine::Transform;

void ItemGenerator::LoadAll(std::vector<AssetReference>& refItems, TemplatesLoaded onAll) {
    struct Pending {
        std::map<int, ObjectTemplate*> loaded;
        size_t count = 0;
        TemplatesLoaded onAll;
    };
    auto pending = std::make_shared<Pending>();
    // The count is set before the first load starts, so a load that answers at once cannot finish
    // the batch early.
    pending->count = refItems.size();
    pending->onAll = std::move(onAll);
    std::weak_ptr<bool> alive = m_alive;
    for (size_t i = 0; i < refItems.size(); ++i) {
        Tolmo::Util::AssetReferenceExtension::LoadAssetReferenceAsync(
            refItems[i], [pending, alive, index = static_cast<int>(i)](ObjectTemplate* loaded) {
                // A failed load is stored as null and still counts, so one failure does not hold
                // back the batch.
                pending->loaded[index] = loaded;
                if (pending->loaded.size() != pending->count || alive.expired()) return;
                // Moved into a local, so whatever the callback captured is released after this
                // call even if a loader still holds the shared state.
                auto onAll = std::move(pending->onAll);
                if (onAll) onAll(pending->loaded);
            });
    }
}

void ItemGenerator::CreateItems(std::vector<AssetReference>& refItems, std::vector<Transform*> positionItems,
                                ItemsCreated eventFinished) {
    ENGINE_CHECK(positionItems.size() >= refItems.size(),
                 "ItemGenerator: " + std::to_string(refItems.size()) + " templates but only " +
                     std::to_string(positionItems.size()) + " places for them");
    m_positionItems.assign(positionItems.begin(), positionItems.end());
    // The callback gets its own copy, since another CreateItems call may replace the member while
    // these loads run.
    auto positions = m_positionItems;
    LoadAll(refItems, [this, positions,
                       eventFinished = std::move(eventFinished)](const std::map<int, ObjectTemplate*>& templates) {
        std::vector<GameObject*> items;
        // The map runs in index order, so the objects follow template order. Skipped items leave
        // no gap: if item 1 of 0 to 2 fails, the list holds two objects, from templates 0 and 2.
        for (const auto& [index, loaded] : templates) {
            Transform* parent = positions[static_cast<size_t>(index)].Get();
            if (!loaded || !parent) {
                platform::engine::Log::Error("ItemGenerator: item " + std::to_string(index) +
                                             (loaded ? " lost its place" : " did not load"));
                continue;
            }
            GameObject* item = loaded->Instantiate(parent, false, m_container);
            if (item) items.push_back(item);
        }
        if (eventFinished) eventFinished(items);
    });
}

void ItemGenerator::CreateVirtualItem(std::vector<AssetReference>& refItems, TemplatesLoaded eventFinished) {
    LoadAll(refItems, std::move(eventFinished));
}

std::vector<GameObject*> PassageItemGenerator::CreatePassageItems(const std::vector<AssetReference>& refPassageItems,
                                                                  const std::vector<Transform*>& positionPassageItems) {
    m_refPassageItems = refPassageItems;
    m_positionPassageItems = positionPassageItems;
    return {};
}

}  // namespace Content::VaultrunContent
