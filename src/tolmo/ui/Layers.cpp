/*
 * Turns the interface's layer names into engine layer numbers and applies a layer to whole object
 * trees. The numbers sit in a world service, so the accessors share one set of lookups and need a
 * running engine.
 */
#include "tolmo/ui/Layers.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"

namespace Tolmo::UI {

namespace {

// Read once per world, as the table's read-only fields are filled when it is first used.
struct LayerNumbers final : platform::engine::WorldService {
    LayerNumbers()
        : defaultIndex(Lookup(Layers::DEFAULT)),
          ui(Lookup(Layers::UI)),
          ui3d(Lookup(Layers::UI3D)),
          bomb(Lookup(Layers::BOMB)),
          flyItem(Lookup(Layers::FLY_ITEM)),
          hourglass(Lookup(Layers::HOURGLASS)),
          hourglassBall(Lookup(Layers::HOURGLASS_BALL)) {}
    // An unknown name does not stop the lookup: its -1 is stored and handed out like any other
    // number.
    static int Lookup(std::string_view name) { return platform::engine::LayerMask::NameToLayer(name); }
    const int defaultIndex, ui, ui3d, bomb, flyItem, hourglass, hourglassBall;
};

const LayerNumbers& Numbers() {
    return platform::engine::Engine::Require().Service<LayerNumbers>();
}

}  // namespace

int Layers::DEFAULT_INDEX() {
    return Numbers().defaultIndex;
}
int Layers::UI_INDEX() {
    return Numbers().ui;
}
int Layers::UI3D_INDEX() {
    return Numbers().ui3d;
}
int Layers::BOMB_INDEX() {
    return Numbers().bomb;
}
int Layers::FLY_ITEM_INDEX() {
    return Numbers().flyItem;
}
int Layers::HOURGLASS_INDEX() {
    return Numbers().hourglass;
}
int Layers::HOURGLASS_BALL_INDEX() {
    return Numbers().hourglassBall;
}

void Layers::SetLayerOnAll(platform::engine::GameObject& obj, int layer) {
    // The last argument takes in inactive objects too; without it, a child activated later would
    // still be on its old layer.
    obj.ForEachInHierarchy([layer](platform::engine::GameObject& object) { object.SetLayer(layer); }, true);
}

}  // namespace Tolmo::UI
