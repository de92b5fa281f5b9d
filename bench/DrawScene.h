// A scene like a running level, for drawing benchmarks: a curved ribbon track, 300 small pickups (boxes and
// spheres, every tenth with a value label), three gates with their lights, a capsule player with a particle
// burst, a coins counter on screen and a main camera following the player.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace bench {

// Builds a fixed scene out of engine objects in its constructor, then lets a benchmark move the
// player and camera along the track with Place. Track, pickups and gates all take their sideways
// position from CurveX, so they stay lined up along the bend. Add makes each mesh object with a
// material of its own, while Label and MakeText make the canvas texts. The class keeps bare
// pointers to the player's transform and the camera, so it can be used only while the engine keeps
// those objects alive.
class DrawScene {
public:
    static constexpr float kTrackLength = 300;
    static constexpr float kTrackWidth = 5;
    static constexpr int kPickups = 300;

    static float CurveX(float z) { return 6.0f * std::sin(z / 40.0f); }

    DrawScene() {
        using namespace platform::engine;
        // The ribbon: two edges along the curve, two triangles per 2 m.
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        // 300 m in steps of 2 m give 150 segments, hence 151 rows of two vertices and 300
        // triangles.
        const int segments = static_cast<int>(kTrackLength / 2);
        for (int i = 0; i <= segments; ++i) {
            const float z = static_cast<float>(i) * 2.0f;
            vertices.push_back({CurveX(z) - kTrackWidth / 2, 0, z});
            vertices.push_back({CurveX(z) + kTrackWidth / 2, 0, z});
            // The first row has no row behind it to join to.
            if (i == 0) continue;
            // Index of the previous row's left vertex. For i = 1 it is 0, and the triangles are 0,
            // 2, 3 and 0, 3, 1, which share the diagonal from near left to far right.
            const int a = 2 * (i - 1);
            triangles.insert(triangles.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
        }
        Add("track", Mesh::Custom(std::move(vertices), std::move(triangles)), {0, 0, 0}, {0.35f, 0.38f, 0.45f, 1});

        // A fixed seed gives the same layout on every run, so timings can be compared.
        uint32_t seed = 12345;
        // A linear congruential generator that relies on unsigned wrap-around. The top 24 bits
        // divided by 2^24 give a value from 0 up to but not including 1, and a float holds 24 bits
        // exactly.
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < kPickups; ++i) {
            // Keeps pickups 10 m away from both ends of the track, between 10 and 290.
            const float z = 10 + next() * (kTrackLength - 20);
            // The sideways offset stays within 2 m of the centre line, half a metre inside the
            // track's edges.
            const Vector3 at{CurveX(z) + (next() - 0.5f) * (kTrackWidth - 1), 0.5f, z};
            // Multiples of ten are even, so the 30 labels all hang over boxes.
            if (i % 10 == 0) Label("+$10", at + Vector3{0, 0.6f, 0});
            if (i % 2 == 0) {
                Add("money", Mesh::Box({0.4f, 0.4f, 0.4f}), at, {1, 0.8f, 0.1f, 1});
            } else {
                Add("cost", Mesh::Sphere(0.3f), at, {0.9f, 0.2f, 0.2f, 1});
            }
        }

        for (float z : {80.0f, 160.0f, 240.0f}) {
            const float x = CurveX(z);
            // A post 3 m high centred at 1.5 stands on the ground. The bar, 0.6 high around 3.2,
            // starts at 2.9 and so overlaps the post tops slightly.
            Add("gate post", Mesh::Box({0.5f, 3, 0.5f}), {x - kTrackWidth / 2, 1.5f, z}, {0.8f, 0.8f, 0.85f, 1});
            Add("gate post", Mesh::Box({0.5f, 3, 0.5f}), {x + kTrackWidth / 2, 1.5f, z}, {0.8f, 0.8f, 0.85f, 1});
            // Body and light materials: the light, drawn last, shows.
            Renderer& bar =
                Add("gate lights", Mesh::Box({kTrackWidth, 0.6f, 0.5f}), {x, 3.2f, z}, {0.8f, 0.8f, 0.85f, 1});
            auto light = std::make_shared<Material>();
            light->SetColor("_BaseColor", {0.2f, 0.9f, 0.3f, 1});
            light->SetColor("_EmissionColor", {0.1f, 0.3f, 0.1f, 1});
            // Keeps the body material from Add in the first slot; the order matters, as the last
            // material is the visible one.
            bar.SetSharedMaterials({bar.SharedMaterials()[0], light});
        }

        // 0.9 is half the capsule's height of 1.8, which puts its lower end on the track. Place
        // uses the same height.
        m_player = &Add("player", Mesh::Capsule(0.4f, 1.8f), {0, 0.9f, 0}, {0.2f, 0.5f, 1, 1}).GetTransform();
        // The particle system sits on the player's own object, so the burst moves along with it.
        auto& burst = m_player->GetGameObject().AddComponent<ParticleSystem>();
        burst.SetStartSize(0.15f);
        burst.SetStartColor({1, 0.9f, 0.2f, 1});
        burst.Emit(30);

        GameObject& hud = GameObject::Create<RectTransform>("HUD");
        hud.AddComponent<Canvas>();
        MakeText(static_cast<RectTransform&>(hud.GetTransform()), "Coins 120", {0.5f, 0.95f}, {600, 80}, 60);

        GameObject& cameraObject = GameObject::Create("Main Camera");
        cameraObject.SetTag(Camera::kMainCameraTag);
        m_camera = &cameraObject.AddComponent<Camera>();
        m_camera->SetBackgroundColor({0.55f, 0.75f, 0.95f, 1});
        // Must come last, since Place uses both the player and the camera pointer.
        Place(20);
    }

    // Puts the player `z` metres along the track and the camera behind and above it.
    void Place(float z) {
        using namespace platform::engine;
        const Vector3 at{CurveX(z), 0.9f, z};
        m_player->SetPosition(at);
        const Vector3 eye = at + Vector3{0, 5, -8};
        m_camera->GetTransform().SetPosition(eye);
        // Aims at a point 6 m ahead of the player, so the view direction is always (0, -5, 14):
        // the camera follows the curve sideways but never turns with it. For z = 20 the eye is at
        // z = 12 and the target at z = 26.
        m_camera->GetTransform().SetRotation(Math::LookRotation(at + Vector3{0, 0, 6} - eye));
    }

    platform::engine::Camera& MainCamera() { return *m_camera; }

private:
    platform::engine::MeshRenderer& Add(const char* name, platform::engine::Mesh mesh, platform::engine::Vector3 at,
                                        platform::engine::Color color) {
        using namespace platform::engine;
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(at);
        auto& renderer = go.AddComponent<MeshRenderer>();
        renderer.SetSharedMesh(std::move(mesh));
        // A new material per object means that no two renderers share one, even when their colours
        // match.
        auto material = std::make_shared<Material>();
        material->SetColor(color);
        renderer.SetSharedMaterial(std::move(material));
        return renderer;
    }

    // A world-space canvas 2 x 0.6 m with its text, as a pickup's value label.
    static void Label(const char* text, platform::engine::Vector3 at) {
        using namespace platform::engine;
        // Creating the object with a RectTransform is what makes the static_cast below valid.
        GameObject& go = GameObject::Create<RectTransform>("label");
        go.AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
        auto& rect = static_cast<RectTransform&>(go.GetTransform());
        rect.SetSizeDelta({200, 60});
        rect.SetPosition(at);
        // The text is laid out in 200 x 60 units at font size 40, and the scale of 0.01 brings
        // that down to metres.
        rect.SetLocalScale({0.01f, 0.01f, 0.01f});
        MakeText(rect, text, {0.5f, 0.5f}, {200, 60}, 40);
    }

    static void MakeText(platform::engine::RectTransform& parent, const char* text, platform::engine::Vector2 anchor,
                         platform::engine::Vector2 size, float fontSize) {
        using namespace platform::engine;
        GameObject& go = GameObject::Create<RectTransform>("text", &parent);
        auto& rect = static_cast<RectTransform&>(go.GetTransform());
        // With both anchors on one point the rectangle does not stretch with its parent, so the
        // size delta is its full size.
        rect.SetAnchors(anchor, anchor);
        rect.SetSizeDelta(size);
        auto& label = go.AddComponent<Text>();
        label.SetText(text);
        label.SetFontSize(fontSize);
    }

    platform::engine::Transform* m_player = nullptr;
    platform::engine::Camera* m_camera = nullptr;
};

}  // namespace bench
