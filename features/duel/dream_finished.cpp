// The screen of a room that is no longer waiting or playing: outcome, score, how it ended, and
// the ways to the round report and the lobby. The reward reaches the wallet with the next sync.
#include "features/duel/dream_runner.h"
#include "features/duel/dream_view.h"
#include "shell/main.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

// Each field is read from room with a fallback argument, and all positions come from the content
// column cx and cw, so the two orientations differ just in top and in the button rectangles.
void dream_view::build_finished() {
  const std::string seat = vaq::model::get_text(room, "seat", "a");
  const std::string winner = vaq::model::get_text(room, "winner", "");
  // The closed test comes first, so a room that was closed shows that title even when winner holds
  // a seat. A tie is tested before the seat comparison because "tie" equals neither seat.
  const std::string title = vaq::model::get_text(room, "status", "") == "closed" ? "房间已关闭"
                            : winner == "tie"                                    ? "本局平局"
                            : winner == seat                                     ? "你赢得了这场梦境"
                                                                                 : "这场梦境，对方胜出";
  // The score object is keyed by seat, so the player's own count is on the left whichever seat
  // they hold. Without the object the line reads 0 : 0.
  const Json* wins = vaq::model::get_object(room, "wins");
  const std::int64_t own = wins ? vaq::model::get_int(*wins, seat, 0) : 0;
  const std::int64_t other = wins ? vaq::model::get_int(*wins, other_seat(), 0) : 0;
  const std::string ending = vaq::model::get_text(room, "reason", "") == "resigned" ? "对局以认输结束"
                                                                                   : "记忆已留下，这场梦境告一段落。";
  const float top = mobile_landscape ? 230 : 480;
  auto centred = [&](const std::string& text, float y, float h, float font, Color color, const char* name) {
    auto& label = text_at(*canvas, text, {cx, y, cw, h}, font, color);
    label.set_horizontal_alignment(TextAlign::Center);
    label.set_name(name);
  };
  centred(title, top, 80, 52, INK(), "FinishedTitle");
  centred("我方 " + std::to_string(own) + " : " + std::to_string(other) + " 对方", top + 100, 60, 40, INK(), "FinishedScore");
  centred(ending, top + 180, 50, 28, MUTED(), "FinishedEnding");
  const float w = 360;
  // Landscape puts the buttons on either side of the column centre, 20 from it each, which leaves
  // 40 between them. Portrait stacks them: the first spans top + 300 to top + 390 and the second
  // starts at top + 420.
  const Rect2 report = mobile_landscape ? Rect2{cx + cw / 2 - w - 20, top + 290, w, 90} : Rect2{cx + (cw - w) / 2, top + 300, w, 90};
  const Rect2 lobby = mobile_landscape ? Rect2{cx + cw / 2 + 20, top + 290, w, 90} : Rect2{cx + (cw - w) / 2, top + 420, w, 90};
  button(*canvas, "翻阅战报", report, kit_action([this] { open_report(); })).set_name("FinishedReport");
  filled(*canvas, "返回大厅", lobby, kit_action([this] { shell().start(_dream_open(shell(), "")); })).set_name("FinishedLobby");
}

}  // namespace vaq::features
