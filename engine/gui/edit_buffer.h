#pragma once
// The editable text behind line and text fields: UTF-8 text with a caret and a selection counted
// in characters, an optional length limit in characters, and the edits keys ask for.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vaq::engine {

class EditBuffer {
public:
    const std::string& text() const { return m_text; }
    // Replaces the text (cut to the limit); the caret goes to the end.
    void set_text(std::string_view text);
    std::size_t length() const { return m_starts.size(); }  // in characters
    // 0 = no limit.
    void set_max_length(std::size_t n);
    std::size_t max_length() const { return m_max; }

    std::size_t caret() const { return m_caret; }
    void set_caret(std::size_t c, bool extend_selection = false);
    bool has_selection() const { return m_anchor != m_caret; }
    std::size_t selection_from() const { return std::min(m_anchor, m_caret); }
    std::size_t selection_to() const { return std::max(m_anchor, m_caret); }
    std::string selected_text() const;
    void select_all();
    void select(std::size_t from, std::size_t to);
    void deselect() { m_anchor = m_caret; }

    // Inserts at the caret (replacing the selection), keeping within the limit; returns
    // false when nothing could be inserted.
    bool insert(std::string_view utf8);
    bool backspace();
    bool delete_forward();
    bool delete_selection();
    // Word-wise caret moves treat runs of spaces as separators.
    std::size_t word_left(std::size_t from) const;
    std::size_t word_right(std::size_t from) const;

    // Byte offset of a character index (length() gives the text's size).
    std::size_t byte_at(std::size_t index) const;
    // Character index at a byte offset (rounded down to a character start).
    std::size_t index_at_byte(std::size_t byte) const;
    std::string_view slice(std::size_t from, std::size_t to) const;

    static std::size_t count_chars(std::string_view utf8);

private:
    void reindex();
    std::string m_text;
    std::vector<std::size_t> m_starts;  // byte offset of each character
    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;
    std::size_t m_max = 0;
};

}  // namespace vaq::engine
