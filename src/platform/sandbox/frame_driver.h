#pragma once
// The system that drives one of the stand-ins from the frame: the service's due answers are
// delivered at frame start, a service installed again retires the one before it, and the world
// going away detaches the service (answers still running on the SDK threads then find no world).
//
// The service befriends `sandbox_detail::FrameDriver<Service>` and has `frameStart()`,
// `detachWorld()` and `retire()`.
#include <memory>

#include "platform/core/world.h"

namespace eng::sandbox_detail {

template <class Service>
class FrameDriver : public System {
 public:
  // Makes `service` the one its world drives, retiring the one installed before.
  static void Attach(World& world, std::shared_ptr<Service> service) {
    auto* driver = world.system<FrameDriver>();
    if (!driver) driver = &world.addSystem<FrameDriver>();
    if (driver->service_) driver->service_->retire();
    driver->service_ = std::move(service);
  }

  ~FrameDriver() override {
    if (service_) service_->detachWorld();
  }
  void onFrameStart(World&) override {
    if (service_) service_->frameStart();
  }

 private:
  std::shared_ptr<Service> service_;
};

}  // namespace eng::sandbox_detail
