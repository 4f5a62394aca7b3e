/*
 * Starts play by asking the scene loader for the gameplay scene.
 */
#include "gameplay/ui_home_phone_diy.h"

#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"

namespace cc {

void UIHomePhoneDIY::StartGame() { HelperManager::OnLoadScene(ScStatic::GAMEPLAY); }

}  // namespace cc
