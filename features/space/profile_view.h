#pragma once
// The player space "个人空间": the cover, the identity block with its actions, the totals and the
// showcase of three cards and three echo books; one's own space edits its signature and showcase
// and previews itself as visitors see it, another player's leads to the friend actions. One class
// for both window families, rebuilt by the shell's render from the stored profile reply.
#include <string>

#include "engine/image/image.h"
#include "engine/io/json.h"
#include "shell/page_titles.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

// The showcase picker's filters: the search text, the set id ("all": every set), the source
// ("all", "bag", "filed", cards only) and the version ("all", "normal", "foil").
struct space_picker_filter {
  std::string search, set_id = "all", source = "all", version = "all";
};
// Whether a choice of kind "cards" or "books" is listed under the filter; `set` is the chosen set's
// record of the game model (null for "all").
bool space_choice_passes(const std::string& kind, const vaq::engine::Json& entry, const space_picker_filter& filter,
                         const vaq::engine::Json& set);

class profile_view : public vaq::ui::landscape_paper {
 public:
  static constexpr const char* TITLE = vaq::shell::titles::PROFILE;

  profile_view();
  std::string_view type_name() const override { return "profile_view"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell);

  // The item a slot shows: the draft's choice while editing, else the saved showcase entry.
  vaq::engine::Json selected(const std::string& kind, int index) const;
  void set_choice(const std::string& kind, int index, const vaq::engine::Json& key);
  void choose(const std::string& kind, int index);
  void all_books();
  void read_book(const vaq::engine::Json& book);
  void image_settings();
  void space_more();
  void go_back();
  // The crop step of a picked picture; "裁剪并上传" sends it once.
  void crop(vaq::engine::Image picture, const std::string& kind, std::int64_t revision, const std::string& owner);

  vaq::engine::Json profile = vaq::engine::Json::object();
  bool editing = false;
  bool visitor = false;

 protected:
  void frame_step(double seconds) override;

 private:
  void build_loading();
  void banner(const vaq::engine::Rect2& rect);
  void identity(float top);
  void identity_landscape(const vaq::engine::Rect2& column);
  void actions(const std::vector<vaq::engine::Rect2>& places);
  void totals(const vaq::engine::Rect2& rect);
  // The showcase from `top` in `parent`; the height used.
  float showcase(vaq::engine::Node& parent, float left, float top, float width);
  void slot(vaq::engine::Node& parent, const std::string& kind, int index, const vaq::engine::Rect2& rect);
  vaq::engine::Label& status_line(const vaq::engine::Rect2& rect);
  std::string title_text() const;

  vaq::shell::main* m_shell = nullptr;
  float m_width = 900;
};

}  // namespace vaq::features
