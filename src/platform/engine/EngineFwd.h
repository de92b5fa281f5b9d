// Declarations of the engine's classes, for headers that only name them by pointer or reference.
#pragma once

namespace platform::engine {
class Animator;
class AnimatorController;
class Button;
class Camera;
class Canvas;
class CanvasScaler;
class Component;
class Engine;
class GameObject;
class HorizontalLayoutGroup;
class Image;
class LayoutGroup;
class Mesh;
class MeshRenderer;
struct NumberFormat;
class ParticleSystem;
class Random;
class RectTransform;
class Renderer;
class ScrollRect;
class Slider;
class Text;
class Transform;
struct UiDrawItem;
struct UiDrawList;
}  // namespace platform::engine
