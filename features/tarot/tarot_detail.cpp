// The detail panel beside (landscape) or under (portrait) the spread: the question form before
// today's draw, then the stored question, the interpretation's state with the ways to continue
// it, and the interpretation, whole or for the chosen card; and its buttons' update.
#include <cmath>
#include <cstdio>

#include "features/tarot/tarot_friend_easter_egg.h"
#include "features/tarot/tarot_retry.h"
#include "features/tarot/tarot_runner.h"
#include "features/tarot/tarot_view.h"
#include "model/text.h"
#include "shell/main.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

// Counted with the same text::length as the counter, so a 300-character question can be drawn and
// a 301-character one can't. The counter's text in update_busy spells the 300 out by itself, so
// both must change together.
constexpr std::size_t QUESTION_LIMIT = 300;
constexpr const char* DRAW_CAPTION = "抽取今日六张";
constexpr const char* RETRY_CAPTION = "继续解读这六张牌";

// Puts the number, padded to two digits, before the name: 3 and "X" give "03 · X". The 32-byte
// buffer holds the longest 64-bit number with its separator; the name is appended outside it, so
// its length doesn't matter.
std::string heading(std::int64_t number, const std::string& name) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld · ", static_cast<long long>(number));
  return text + name;
}

std::string text_of(const Json& record, const char* key) { return vaq::model::get_text(record, key, ""); }

// The status block's line for the last failure.
const char* failure_text(const std::string& code) {
  // Codes are compared exactly. An empty or unlisted code falls through to the last line, which
  // promises nothing but the saved cards.
  if (code == "provider_auth") return "解牌服务暂时无法连接，请稍后再来。";
  if (code == "provider_balance") return "解牌服务暂时不可用，牌阵已保留。";
  if (code == "provider_rate") return "解牌的人有些忙，稍后可再试。";
  if (code == "invalid_response") return "这次解读没能完整写好，牌阵已保留。";
  if (code == "network") return "解读途中断了连接，牌阵已保留。";
  if (code == "interrupted") return "上次解读中断了，可以继续解读同一副牌。";
  return "六张牌已保存，可以继续解读。";
}

// Reads a count or position leniently: a missing key, a non-number or a record that isn't an
// object gives 0, and a fraction is cut towards zero, so 2.9 gives 2. Callers therefore can't tell
// a stored 0 from an absent one.
std::int64_t whole(const Json& record, const char* key) {
  if (!record.is_object() || !record.contains(key) || !record[key].is_number()) return 0;
  return static_cast<std::int64_t>(record[key].get<double>());
}

}  // namespace

// Rebuilds the panel from nothing and stops at the first case that fits, in the order numbered
// below. It creates the controls without their changing state: the counter's text, the disabled
// flags and the waiting captions come from update_busy, which has to run after it.
void tarot_view::build_detail() {
  if (!detail_column) return;
  detail_column->queue_free_children();
  // These four point at children of the column just queued for freeing. They are cleared before
  // any case returns early, because update_busy takes a non-null pointer to mean that the control
  // exists.
  question_field = nullptr;
  counter = nullptr;
  draw_button = nullptr;
  retry_button = nullptr;
  VBoxContainer& column = *detail_column;
  const float width = detail_width;
  // Returns the label so that a caller can name it. The minimum width is the panel's own, so
  // changing detail_width takes effect at the next rebuild.
  const auto paragraph = [&](const std::string& text, float font = 30, Color color = INK()) -> Label& {
    Label& label = flow_label(column, text, font);
    label.set_font_color(color);
    label.set_custom_minimum_size({width, 0});
    return label;
  };
  const auto column_button = [&](const std::string& title, kit_action action, bool selected) -> Button& {
    Button& b = button(column, title, {0, 0, width, 84}, std::move(action), selected);
    b.set_custom_minimum_size({width, 84});
    return b;
  };
  const bool wide = !portrait();

  // 1. A past day without its record.
  if (!today_on_view() && !reading.is_object()) {
    paragraph("这次记录暂时无法读取", 32).set_name("TarotNoRecord");
    column_button("回到今天", kit_action([this] { select_day(""); }), true).set_name("TarotBackToToday");
    return;
  }
  // 2. Today, nothing drawn yet: the question form.
  if (!reading.is_object()) {
    paragraph("把问题留在这里", 38).set_name("TarotFormTitle");
    paragraph(wide ? "不必急着找到答案，先说说你在想什么。" : "不必急着找到答案，\n先说说你在想什么。", 28, MUTED());
    auto& field = column.add<TextEdit>();
    field.set_name("TarotQuestion");
    field.set_placeholder("最近有什么让你在意的事？");
    // The draft lives in the shell, not in the field, so a rebuilt form gets back what was typed.
    // The text is set before the handler below is connected, so filling the field doesn't run it.
    field.set_text(shell->tarot_question);
    field.set_wrap(TextWrap::Smart);
    field.set_font_size(30);
    field.set_custom_minimum_size({width, wide ? 190.0f : 240.0f});
    // Each edit saves the draft first and then refreshes, since update_busy reads
    // shell->tarot_question, not the field, for the counter and the draw button.
    field.text_changed.connect([this](const std::string& text) {
      shell->tarot_question = text;
      update_busy();
    });
    question_field = &field;
    auto& count = column.add<Label>();
    count.set_name("TarotCounter");
    count.set_font_size(26);
    count.set_font_color(MUTED());
    count.set_horizontal_alignment(TextAlign::Right);
    count.set_custom_minimum_size({width, 36});
    count.set_mouse_filter(MouseFilter::Ignore);
    counter = &count;
    if (!wide) paragraph("每天一次 · 不消耗金币或卡牌\n从全部游戏卡牌中抽取六张不同的牌", 26, MUTED());
    // The action captures the shell pointer rather than this view, so the started run doesn't
    // depend on the view through the button.
    vaq::shell::main* host_shell = shell;
    Button& draw = column_button(DRAW_CAPTION, kit_action([host_shell] {
                                   host_shell->start(_tarot_run(*host_shell, "draw"));
                                 }),
                                 true);
    draw.set_name("DrawTarot");
    draw_button = &draw;
    paragraph("问题与牌面将交给 DeepSeek 解读。用于故事与自我梳理，请勿填写密码等私密信息。", 24, MUTED());
    return;
  }
  // 3. The one kind of question with a fixed answer: that answer alone.
  const std::string question = text_of(reading, "question");
  // Tested on the stored question before the status is looked at, so a match shows neither
  // interpretation, failure line nor retry button, whatever state the record is in.
  if (tarot_friend_easter_egg::matches(question)) {
    paragraph(tarot_friend_easter_egg::MESSAGE(), 32).set_name("TarotFixedAnswer");
    return;
  }
  // 4. The stored question, then the chosen card, the full reading or the state.
  paragraph("「" + question + "」", 34).set_name("TarotStoredQuestion");
  paragraph(text_of(reading, "day") + " · 问题与牌阵已保存", 26, MUTED());
  const std::string status = text_of(reading, "status");
  const Json* interpretation = vaq::model::get_object(reading, "interpretation");
  // Both are needed: a "ready" status without an interpretation object is handled like an
  // unfinished reading, and the code below may dereference the pointer once this is true.
  const bool ready = status == "ready" && interpretation;

  const auto status_block = [&] {
    if (status == "reading" || status == "pending") {
      paragraph("六张牌已经落下", 34);
      paragraph("解读正在写。可以先看看牌面，或去别处走走，回来仍会保留这次的结果。", 28, MUTED());
      // A "reading" record stops here with no button. A "pending" one stops only while a request
      // is running; when the shell is idle it goes on to the retry offer, without a failure line,
      // as nothing has failed.
      if (status == "reading" || (status == "pending" && shell->cloud_busy)) return;
    }
    const std::string code = text_of(reading, "error_code");
    if (status != "reading" && status != "pending") paragraph(failure_text(code), 30).set_name("TarotFailure");
    const Json settings = vaq::model::get_object(reply, "settings") ? reply["settings"] : Json::object();
    // A record without an attempts count is taken as 0 used. With a maximum of 3 and 3 attempts,
    // left is 0 and the retry button isn't built, so retry_button stays null.
    const std::int64_t left = tarot_retry::max_attempts(settings) - whole(reading, "attempts");
    if (left <= 0) {
      paragraph("今天的解读重试次数已用完，六张牌仍留在这里。", 28, MUTED()).set_name("TarotAttemptsUsed");
      return;
    }
    // For a transient failure the note depends on the automatic requests already counted under
    // this reading's key: below TAROT_AUTO_REQUESTS it announces another automatic try, from there
    // on it points to the button.
    if (tarot_retry::transient(code)) {
      const std::string key = tarot_retry_key(*shell, text_of(reading, "id"));
      paragraph(tarot_requests(*shell, key) < TAROT_AUTO_REQUESTS
                    ? "网络或解读服务暂时异常，在今日占卜页面等待冷却结束后将自动重试；仍使用这六张牌。"
                    : "本次自动重试已暂停。网络恢复后，可以手动继续解读这六张牌。",
                26, MUTED())
          .set_name("TarotRetryNote");
    }
    vaq::shell::main* host_shell = shell;
    // Copied into the action, so the button continues the reading it was built for even if another
    // day is put on view before the press.
    const std::string id = text_of(reading, "id");
    Button& retry = column_button(RETRY_CAPTION, kit_action([host_shell, id] {
                                    host_shell->start(_tarot_interpret(*host_shell, id));
                                  }),
                                  false);
    retry.set_name("RetryTarot");
    retry_button = &retry;
    paragraph("只继续解读，问题与六张牌不会改变。", 24, MUTED());
  };

  // Anything but an array becomes an empty one, so the size test below then fails and the panel
  // shows the full reading or its state instead of a card.
  const Json spread = reading.contains("spread") && reading["spread"].is_array() ? reading["spread"] : Json::array();
  // The choice can outlast the spread it was made on. Indexing a const Json array past its end is
  // undefined, so the bound has to be tested before the entry is read.
  if (chosen && *chosen < static_cast<int>(spread.size()) && spread[*chosen].is_object()) {
    const Json& entry = spread[*chosen];
    paragraph(heading(*chosen + 1, text_of(entry, "position_name")), 34).set_name("TarotChosenHeading");
    const Json* tarot = vaq::model::get_object(entry, "tarot");
    paragraph((tarot ? text_of(*tarot, "name") : std::string()) + " · " +
                  (vaq::model::get_bool(entry, "reversed", false) ? "逆位" : "正位"),
              30, MUTED());
    if (ready && interpretation->contains("cards") && (*interpretation)["cards"].is_array()) {
      // The text is found by its position field, not by its place in the list, so the
      // interpretation may list the cards in any order.
      const std::int64_t position = whole(entry, "position");
      for (const Json& item : (*interpretation)["cards"])
        if (item.is_object() && item.contains("position") && item["position"].is_number() &&
            whole(item, "position") == position)
          paragraph(text_of(item, "text"), 30).set_name("TarotCardText");
    } else {
      status_block();
    }
    // Dropping the choice makes the next build pass the card branch and reach the full reading.
    column_button("阅读完整解读", kit_action([this] {
                    chosen.reset();
                    sync();
                  }),
                  false)
        .set_name("TarotFullReading");
    return;
  }
  if (!ready) {
    status_block();
    return;
  }
  const std::string title = text_of(*interpretation, "title");
  paragraph(title.empty() ? "今日解读" : title, 38).set_name("TarotTitle");
  paragraph(text_of(*interpretation, "opening"), 30);
  paragraph("点击牌面，读它想回应你的事。", 26, MUTED());
  if (interpretation->contains("cards") && (*interpretation)["cards"].is_array())
    for (const Json& item : (*interpretation)["cards"]) {
      const std::int64_t position = whole(item, "position");
      // Positions count from 1 and POSITIONS from 0: position 3 reads index 2. The clamp keeps a
      // missing position (0) or one above 6 inside the six names.
      const int index = static_cast<int>(std::clamp<std::int64_t>(position - 1, 0, 5));
      paragraph(heading(position, POSITIONS[index]), 32);
      paragraph(text_of(item, "text"), 30);
    }
  paragraph(text_of(*interpretation, "closing"), 30);
  paragraph("今天可以做的一件小事", 32);
  paragraph(text_of(*interpretation, "small_step"), 30);
  paragraph("解读由 DeepSeek 生成。未来仍有空白，选择留在你手里。", 24, MUTED()).set_name("TarotClosingNote");
}

// Refreshes the existing controls in place, so typing or a countdown doesn't rebuild the panel and
// the text field isn't replaced under the player. Which controls exist depends on the case
// build_detail stopped at.
void tarot_view::update_busy() {
  if (!shell || !shell->cloud) return;
  const bool busy = shell->cloud_busy;
  const bool needs_sync = shell->cloud->tarot_needs_sync;
  if (question_field) question_field->set_editable(!busy);
  if (counter) {
    const std::string text = std::to_string(vaq::model::text::length(shell->tarot_question)) + " / 300 字";
    if (counter->text() != text) counter->set_text(text);
  }
  if (draw_button) {
    // Trimmed just for the emptiness test: a question of spaces can't be drawn.
    const std::string trimmed = vaq::model::text::trim(shell->tarot_question);
    // Until a non-empty reply object has arrived, the page can't know whether today's cards are
    // already drawn, so drawing stays disabled.
    const bool no_reply = !shell->cloud->tarot_data.is_object() || shell->cloud->tarot_data.empty();
    // Counted as typed, white space included, like the counter the player reads.
    draw_button->set_disabled(busy || needs_sync || no_reply || trimmed.empty() ||
                              vaq::model::text::length(shell->tarot_question) > QUESTION_LIMIT);
    // A running request takes precedence over a needed sync when both hold.
    const char* caption = busy ? "正在留下今天的牌…" : needs_sync ? "请先同步，确认上次结果" : DRAW_CAPTION;
    if (draw_button->text() != caption) draw_button->set_text(caption);
  }
  if (retry_button) {
    const double retry_after =
        reading.contains("retry_after") && reading["retry_after"].is_number() ? reading["retry_after"].get<double>() : 0.0;
    // Rounded up so that the button doesn't open early: with retry_after at 1000 and the server
    // clock at 987.3, 12.7 seconds remain and 13 is shown; 0.2 still shows 1. A time already past,
    // or none stored, gives 0.
    const int wait = static_cast<int>(std::max(0.0, std::ceil(retry_after - tarot_server_now(*shell))));
    retry_button->set_disabled(busy || needs_sync || wait > 0);
    const std::string caption = wait > 0 ? "稍等 " + std::to_string(wait) + " 秒再解读" : RETRY_CAPTION;
    if (retry_button->text() != caption) retry_button->set_text(caption);
  }
}

}  // namespace vaq::features
