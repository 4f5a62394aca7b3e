#pragma once
// SDL's video and event subsystems, started and stopped by count so that a window, an offscreen
// context and a test can share them. Internal to the back end.
#include <string>

namespace eng::sdl {

enum class VideoDriver {
  System,     // whatever SDL picks for this machine (X11, Wayland, ...)
  Offscreen,  // SDL's offscreen driver: GL through EGL, no display needed
};

// Starts the video subsystem (a second start only counts). When it already runs, the driver it
// runs with stays. False, with the reason, when it cannot start.
bool startVideo(VideoDriver driver, std::string& error);
void stopVideo();
// Once a GL context has been made, video stays up for the rest of the process even when the
// count drops to zero: the GL driver is then never unloaded. Unloading it would leave its own
// allocations unreachable (leak checkers report them as ours), and the next window would only
// load it again.
void keepVideoForProcess();
// The running driver's name ("x11", "offscreen", ...); empty when video is not running.
std::string videoDriverName();
// Drivers that have no screen a player could look at.
bool isHeadlessDriver(const std::string& name);

}  // namespace eng::sdl
