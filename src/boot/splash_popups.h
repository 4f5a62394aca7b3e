#pragma once
// The first-run questions of "SplashScene", one popup each: the mode the player likes
// (SplashMode, a list of choices) and their age (SplashAge, a number picker). A popup closes by
// itself after an idle time; its answer goes to the preferences store when it is disabled
// (-1 while unanswered, so it is asked again at the next launch).
#include <functional>
#include <vector>

#include "boot/splash_helper.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

class SplashPopupBase : public eng::Component {
 public:
  SplashPopupType saveKey = SplashPopupType::SelectMode;
  eng::Ref<eng::Button> closeBtn;
  eng::Ref<eng::CanvasGroup> canvasGroup;  // found when starting
  float maxTimeIdle = 10;
  float hideAfterSelected = 5;
  int currentSave = -1;
  bool IsShow = false;
  float timer = 0;
  // Run when the popup closes.
  std::vector<std::function<void()>> _OnClose;

  bool ForceUse() const { return currentSave == -1; }
  // Reads the stored answer; true when the question is still due.
  virtual bool _OnInit();
  void _OnShow();
  // Each answer step asks for the scene's native ad.
  virtual void OnItemSelected();
  void OnClose();
  void SaveData();
  void _OnHide() { SaveData(); }

 protected:
  void onStart() override;
  void onDisable() override { SaveData(); }
  void RunOnClose();
};

// ItemSelectSplash: one choice of the mode popup.
class ItemSelectSplash : public eng::Component {
 public:
  int m_index = 0;
  eng::Ref<eng::Button> m_button;
  eng::Ref<eng::SceneObject> selectObject;  // the selected mark
  std::vector<std::function<void(int)>> onSelected;

  void Init(int index) { m_index = index; }
  int INDEX() const { return m_index; }
  void OnSelect();
  void _OnActive(bool active);

 protected:
  void onStart() override;
};

class SplashMode : public SplashPopupBase {
 public:
  eng::Ref<eng::Text> skipTitle;
  std::vector<eng::Ref<ItemSelectSplash>> itemList;
  int currentSelect = 100;
  bool isSelected = false;
  bool canClose = false;

  static constexpr const char* kCountdown = "Auto close and show late in {0}s";

  void OnItemClick(int index);

 protected:
  void onStart() override;
  void onFrame() override;
};

class SplashAge : public SplashPopupBase {
 public:
  eng::Ref<eng::Button> previousBtn, nextBtn, submitBtn;
  eng::Ref<eng::Text> ageTxt;
  int minAge = 5;
  int maxAge = 200;
  int currentAge = 7;
  bool canSubmit = false;

  void UpdateAge(bool init);
  void OnNext();
  void OnPrevious();
  void OnSubmit();

 protected:
  void onStart() override;
  void onFrame() override;

 private:
  void Step(int by);
};

}  // namespace cc
