#pragma once
// How many button clicks the game's sound manager has started and still holds.
#include "audio/audio.h"
#include "foundation/sc_static.h"
#include "platform/audio/source.h"

namespace cc::test {

inline int Clicks() {
  AudioManager* m = AudioManager::Instance();
  if (!m || !m->p_go_sound) return 0;
  int n = 0;
  for (const eng::AudioSource* s : m->p_go_sound->getComponents<eng::AudioSource>())
    if (s->clip() && s->clip()->name() == ScStatic::SFX_BUTTONSOUND) ++n;
  return n;
}

}  // namespace cc::test
