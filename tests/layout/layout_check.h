#pragma once
// The layout check: what a player would see wrong on a screen, read from the UI's own rects (their
// corners on the screen) and the font's own glyph layout, never from pixels.
//
// On the screen as it stands:
// - every shown button and text lies inside the device's safe area;
// - no two shown buttons overlap, save a button wholly inside another one drawn under it (a card
//   with its own button on it), and the dimmed zone that covers the whole screen behind a dialog;
// - no shown text or button straddles the edge of the picture it is drawn on (its nearest drawn
//   ancestor: a title inside its panel and clear of a panel picture's white rim, a caption inside
//   its button);
//   one placed wholly outside it (a caption over a bar) is fine;
// - no text needs more room than its rect, as the font lays it out (wrapped at the rect's width).
//
// Shown: active, with something visible (not faded out by its canvas groups, not scaled flat),
// inside the clip of any scroll strip above it (only the part inside counts), and not under a
// screen drawn in front of it (a dialog's canvas over the home screen: only the dialog counts).
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/content.h"
#include "platform/core/world.h"
#include "platform/sdl/font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "platform/ui/picking.h"
#include "platform/ui/rect_transform.h"

namespace cc::test {

// The game's font, loaded once (the file the desktop renderer draws with).
inline eng::FontAtlas& LayoutFont() {
  static std::unique_ptr<eng::FontAtlas> font = [] {
    std::string error;
    auto f = eng::FontAtlas::load(CASECRAFT_FONT_FILE, 1024, error);
    if (!f) ADD_FAILURE() << "the font is not there: " << error;
    return f;
  }();
  return *font;
}

// "Canvas/Panel/Title": where an object is, for the failure messages.
inline std::string PathOf(const eng::SceneObject& o) {
  std::string path = o.name();
  for (const eng::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

inline std::string Describe(const eng::Rect& r) {
  std::ostringstream s;
  s << "[" << std::lround(r.x) << ", " << std::lround(r.y) << " .. " << std::lround(r.xMax()) << ", "
    << std::lround(r.yMax()) << "]";
  return s.str();
}

inline bool Above(const eng::SceneObject& a, const eng::SceneObject& b) {
  for (const eng::SceneObject* p = b.parent(); p; p = p->parent())
    if (p == &a) return true;
  return false;
}

inline std::optional<eng::Rect> Intersect(const eng::Rect& a, const eng::Rect& b) {
  const eng::Vec2 lo = glm::max(a.min(), b.min()), hi = glm::min(a.max(), b.max());
  if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
  return eng::Rect::fromMinMax(lo, hi);
}

// A rect of `o` on the screen, in pixels.
inline eng::Rect ScreenBox(const eng::SceneObject& o, const eng::Rect& local) {
  eng::Vec2 lo(1e30f), hi(-1e30f);
  for (eng::Vec2 corner :
       {local.min(), local.max(), eng::Vec2(local.x, local.yMax()), eng::Vec2(local.xMax(), local.y)}) {
    const eng::Vec2 s = eng::localToScreen(o, corner);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return eng::Rect::fromMinMax(lo, hi);
}
inline eng::Rect ScreenBox(const eng::SceneObject& o) {
  return ScreenBox(o, o.getComponent<eng::RectTransform>()->rect());
}

struct LayoutCheck {
  // Slack for rounding, in pixels (overlaps and edges) and in text units (text room).
  static constexpr float kSlack = 1.0f;

  explicit LayoutCheck(eng::World& world) : w(world) {
    eng::refreshCanvases(w);
    const eng::ScreenRect& s = w.device().safeArea;
    safe = {s.x, s.y, s.width, s.height};
  }

  // Every fault on the screen, one line each.
  std::vector<std::string> Faults() {
    std::vector<std::string> out;
    std::vector<Shown> buttons;
    for (eng::Button* b : w.findAll<eng::Button>()) {
      if (!b->isActiveAndEnabled()) continue;
      if (auto s = Showing(b->object())) buttons.push_back(*s);
    }
    std::vector<Shown> texts;
    for (eng::Text* t : w.findAll<eng::Text>()) {
      if (!t->isActiveAndEnabled() || t->text().empty() || t->shownColor().a <= 0.01f) continue;
      if (auto s = Showing(t->object())) texts.push_back(*s);
    }
    for (const std::vector<Shown>* list : {&buttons, &texts})
      for (const Shown& s : *list) {
        const char* kind = list == &buttons ? "button" : "text";
        if (!Inside(s.box, safe) && !(list == &buttons && Backdrop(s)))
          out.push_back(std::string(kind) + " " + PathOf(*s.object) + " " + Describe(s.box) + " leaves the safe area " +
                        Describe(safe));
        if (const eng::SceneObject* frame = FrameOf(*s.object)) {
          const eng::Rect f = list == &texts ? Inner(*frame) : ScreenBox(*frame);
          if (!Inside(s.box, f) && Intersect(s.box, f))
            out.push_back(std::string(kind) + " " + PathOf(*s.object) + " " + Describe(s.box) +
                          " crosses the edge of " + PathOf(*frame) + " " + Describe(f));
        }
      }
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (Backdrop(buttons[i])) continue;
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        if (Backdrop(buttons[j])) continue;
        const eng::SceneObject &a = *buttons[i].object, &b = *buttons[j].object;
        if (Above(a, b) || Above(b, a)) continue;
        if (Inside(buttons[i].box, buttons[j].box) || Inside(buttons[j].box, buttons[i].box)) continue;
        const auto both = Intersect(buttons[i].box, buttons[j].box);
        if (both && both->width > kSlack && both->height > kSlack)
          out.push_back("buttons " + PathOf(a) + " " + Describe(buttons[i].box) + " and " + PathOf(b) + " " +
                        Describe(buttons[j].box) + " overlap");
      }
    }
    for (const Shown& s : texts) {
      const eng::Text& t = *s.object->getComponent<eng::Text>();
      if (auto room = Overflow(t)) out.push_back("text " + PathOf(*s.object) + " \"" + t.text() + "\" " + *room);
    }
    return out;
  }

  // The text laid out by the font inside its rect, wrapped at its width, needs more room.
  std::optional<std::string> Overflow(const eng::Text& t) const {
    eng::FontAtlas& font = LayoutFont();
    const eng::Rect box = t.rectTransform()->rect();
    const eng::Canvas* canvas = eng::Canvas::of(t.object());
    const eng::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    if (!root) return std::nullopt;
    const float rootScale = root->object().lossyScale().x;
    const float ppu = root->scaleFactor() * (rootScale != 0 ? std::abs(t.object().lossyScale().x / rootScale) : 1.0f);
    std::vector<eng::GlyphQuad> glyphs = font.layout(t.text(), t.fontSize(), ppu, box, t.alignment());
    if (glyphs.empty()) return std::nullopt;
    eng::Vec2 lo(1e30f), hi(-1e30f);
    for (const eng::GlyphQuad& g : glyphs) {
      lo = glm::min(lo, g.position.min());
      hi = glm::max(hi, g.position.max());
    }
    // The widest line as the font measures it (advances, not ink), and the lines' ink height.
    float widest = 0;
    for (const std::string& line : Lines(font, t, box.width, ppu))
      widest = std::max(widest, font.lineWidth(line, t.fontSize(), ppu));
    std::ostringstream s;
    if (widest > box.width + kSlack)
      s << "is " << std::lround(widest) << " wide in a rect " << std::lround(box.width) << " wide";
    else if (hi.y - lo.y > box.height + kSlack)
      s << "takes " << std::lround(hi.y - lo.y) << " of height in a rect " << std::lround(box.height)
        << " high (wrapped at its width)";
    else
      return std::nullopt;
    return s.str();
  }

  eng::World& w;
  eng::Rect safe;

 private:
  struct Shown {
    const eng::SceneObject* object;
    eng::Rect box;  // on the screen, inside any clip above it
  };

  static bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
           inner.yMax() <= outer.yMax() + kSlack;
  }

  // Lines as the font breaks them: at '\n', and between words that would pass `width`.
  static std::vector<std::string> Lines(eng::FontAtlas& font, const eng::Text& t, float width, float ppu) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(t.text());
    for (std::string paragraph; std::getline(paragraphs, paragraph, '\n');) {
      std::istringstream words(paragraph);
      std::string line;
      for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && font.lineWidth(longer, t.fontSize(), ppu) > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = longer;
        }
      }
      lines.push_back(line);
    }
    return lines;
  }

  // The dimmed zone of a dialog: a button over the whole screen, behind everything of its dialog.
  bool Backdrop(const Shown& s) const {
    const auto common = Intersect(s.box, safe);
    return common && common->width >= safe.width - kSlack && common->height >= safe.height - kSlack;
  }

  // The panel pictures are drawn with a white rim of 6% of their size on every side (their cream
  // inside is 88% of the rect, content/textures.cpp): a text on a panel stays on the cream.
  static constexpr float kPanelRim = 0.06f;
  eng::Rect Inner(const eng::SceneObject& frame) const {
    eng::Rect r = frame.getComponent<eng::RectTransform>()->rect();
    const eng::Image* img = frame.getComponent<eng::Image>();
    bool panel = false;
    for (const char* name : {"panel", "panel_item", "panel_item_selected"})
      if (img && img->sprite() && img->sprite() == FindUi(w.resources(), name)) panel = true;
    if (panel) {
      const eng::Vec2 rim = r.size() * kPanelRim;
      r = eng::Rect::fromMinMax(r.min() + rim, r.max() - rim);
    }
    return ScreenBox(frame, r);
  }

  // The nearest ancestor drawn as a picture (under the same canvas), if any.
  static const eng::SceneObject* FrameOf(const eng::SceneObject& o) {
    for (const eng::SceneObject* p = o.parent(); p; p = p->parent()) {
      if (p->getComponent<eng::Canvas>()) return nullptr;
      const eng::Image* img = p->getComponent<eng::Image>();
      if (img && img->isActiveAndEnabled() && img->shownColor().a > 0.01f && (img->sprite() || img->color().a > 0.01f))
        return p;
    }
    return nullptr;
  }

  // The ad network's own views (on a device the SDK's, drawn outside the game's UI) are not the
  // game's layout: the sandbox stand-ins draw them at the rectangle the network was given.
  static bool AdView(const eng::SceneObject& o) {
    const eng::SceneObject* root = &o;
    while (root->parent()) root = root->parent();
    return root->name() == "TestAd" || root->name() == "TestBannerLayer" || root->name() == "TestMrecLayer";
  }

  std::optional<Shown> Showing(const eng::SceneObject& o) const {
    if (!o.activeInHierarchy() || eng::CanvasGroup::alphaAt(o) <= 0.01f || AdView(o)) return std::nullopt;
    const eng::Vec3 scale = o.lossyScale();
    if (std::abs(scale.x) < 1e-4f || std::abs(scale.y) < 1e-4f) return std::nullopt;
    eng::Rect box = ScreenBox(o);
    for (const eng::SceneObject* p = o.parent(); p; p = p->parent())
      if (auto* clip = p->getComponent<eng::RectClip>(); clip && clip->isActiveAndEnabled()) {
        const auto inside = Intersect(box, ScreenBox(*p));
        if (!inside) return std::nullopt;
        box = *inside;
      }
    // Under another screen: the first thing a press at its middle meets is of a canvas in front.
    const eng::Canvas* own = eng::Canvas::of(o);
    const eng::Canvas* ownRoot = own ? own->rootCanvas() : nullptr;
    for (const eng::UiHit& hit : eng::pickUiAll(w, box.center())) {
      const eng::SceneObject* at = hit.object.get();
      if (!at) continue;
      if (at == &o || Above(o, *at) || Above(*at, o)) break;
      const eng::Canvas* c = hit.canvas.get();
      if (c && c->rootCanvas() != ownRoot) return std::nullopt;
      break;
    }
    return Shown{&o, box};
  }
};

}  // namespace cc::test
