#pragma once
// The OpenGL ES 3 renderer of the world's render data and UI.
//
// A frame: the screen is cleared to black; each active camera without a target texture draws
// its part of the screen, in increasing depth order (clear as the camera says; opaque meshes;
// then blended meshes and sprites, by sorting order and from far to near; then particles as
// camera-facing soft discs); then every canvas layer is drawn over it, by sorting order (later
// made in front between equal orders; inside a layer, later in the hierarchy in front). An
// overlay canvas draws in screen pixels; a camera canvas with its camera's view. UI pictures at
// full colour over opaque texels are drawn without blending, and when one of them covers the
// whole screen, upright and unclipped, nothing it hides is drawn: neither the cameras' scenes nor
// the layers behind it (the screen shows the same).
//
// Material shaders and the properties they read are listed in shaders.h. Texts use DejaVu Sans.
// Textures are uploaded when their version moves on, and then only the rectangle they published
// (Texture::takeUploadRect), unless the renderer has not seen them before.
//
// Headless (the default constructor) no frame is drawn, but camera renders and captures still
// work: the first one makes an offscreen GL context (SDL's offscreen driver, no display needed).
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/render_system.h"
#include "platform/render/texture.h"

namespace eng {

class Window;

struct RenderStats {
  uint64_t frames = 0;         // frames and captures drawn
  uint64_t cameraRenders = 0;  // renderCamera calls that drew
  uint64_t drawCalls = 0;
  uint64_t triangles = 0;
  uint64_t textureUploads = 0;
  uint64_t texelsUploaded = 0;
  uint64_t meshUploads = 0;
  // Frames in which an opaque full-screen picture hid the cameras' scenes and the layers behind
  // it, which were then not drawn.
  uint64_t coveredFrames = 0;
};

class Renderer : public RenderBackend {
 public:
  // Headless: no frames; an offscreen context on first need.
  Renderer();
  // Draws every frame into `window`, which must outlive the renderer.
  explicit Renderer(Window& window);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void renderFrame(World& world) override;
  bool renderCamera(World& world, Camera& camera) override;

  // The frame as the screen would show it, drawn now at the device's screen size (also
  // headless). Null when no GL context can be made.
  std::shared_ptr<Texture> capture(World& world);

  // Makes the GL context when there is none yet; false (and the reason) when it cannot.
  bool ready(std::string* error = nullptr);
  // Headless: after each camera render, let go of the offscreen context and all it holds (the
  // copies of meshes and textures, framebuffers, shaders, the driver's working memory) before the
  // caller goes on with the picture; the next render makes them again. For a run that renders
  // once in a long while (a photo a day), where keeping them only adds to the memory peak.
  void setReleaseAfterCameraRenders(bool release);
  bool headless() const;
  // "OpenGL ES 3.2 Mesa ..., llvmpipe ..." once a context exists.
  std::string glDescription() const;
  // Waits until everything drawn so far is done (for timing it).
  void finish();
  // Marks the end of a frame and waits until no more than `maxInFlight` earlier frames are still
  // being drawn. A window's swap holds the game back like this; an offscreen context has no swap
  // to wait on, so without it the driver queues frame after frame and draws them much later.
  void endFrame(int maxInFlight);
  // Frames ended with endFrame that the driver may still be drawing.
  int framesInFlight() const;
  // Totals since the renderer was made.
  const RenderStats& stats() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace eng
