/*
 * Edits UTF-8 text by character while storing it as bytes. An index of character start offsets
 * turns caret and selection positions into byte offsets, and has to be rebuilt after a change to
 * the text before lengths or positions are read again. The selection is whatever lies between
 * anchor and caret, and typing or deleting removes it first.
 */
#include "engine/gui/edit_buffer.h"

#include <algorithm>

namespace vaq::engine {

namespace {

// Bytes of the form 10xxxxxx continue a character. In C3 A9 (é) only C3 counts as a start, so the
// length is one. A character is thus a code point, and a combining mark counts separately.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the first n characters of s.
std::size_t prefix_bytes(std::string_view s, std::size_t n) {
    std::size_t i = 0, count = 0;
    // Whole characters are stepped over, so a cut never lands inside one: for "aé", n = 1 gives 1
    // byte and n = 2 gives 3. An n beyond the end gives the full size.
    while (i < s.size() && count < n) {
        ++i;
        while (i < s.size() && is_continuation(s[i])) ++i;
        ++count;
    }
    return i;
}

}  // namespace

std::size_t EditBuffer::count_chars(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if (!is_continuation(c)) ++n;
    return n;
}

void EditBuffer::reindex() {
    m_starts.clear();
    for (std::size_t i = 0; i < m_text.size(); ++i)
        if (!is_continuation(m_text[i])) m_starts.push_back(i);
}

void EditBuffer::set_text(std::string_view text) {
    if (m_max > 0) text = text.substr(0, prefix_bytes(text, m_max));
    m_text.assign(text);
    reindex();
    m_caret = m_anchor = length();
}

void EditBuffer::set_max_length(std::size_t n) {
    m_max = n;
    if (m_max > 0 && length() > m_max) {
        // The cut offset comes from the old index, and the reindex must precede the clamps because
        // length() reads the index.
        m_text.resize(byte_at(m_max));
        reindex();
        m_caret = std::min(m_caret, length());
        m_anchor = std::min(m_anchor, length());
    }
}

std::size_t EditBuffer::byte_at(std::size_t index) const {
    return index < m_starts.size() ? m_starts[index] : m_text.size();
}

std::size_t EditBuffer::index_at_byte(std::size_t byte) const {
    if (byte >= m_text.size()) return length();
    // Finds the first start beyond the byte and steps back one. With starts 0 and 1 for "aé", byte
    // 2 lies inside é and gives index 1.
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), byte);
    return it == m_starts.begin() ? 0 : static_cast<std::size_t>(it - m_starts.begin()) - 1;
}

std::string_view EditBuffer::slice(std::size_t from, std::size_t to) const {
    const std::size_t a = byte_at(from), b = byte_at(to);
    return std::string_view(m_text).substr(a, b - a);
}

void EditBuffer::set_caret(std::size_t c, bool extend_selection) {
    m_caret = std::min(c, length());
    if (!extend_selection) m_anchor = m_caret;
}

std::string EditBuffer::selected_text() const { return std::string(slice(selection_from(), selection_to())); }

void EditBuffer::select_all() {
    m_anchor = 0;
    m_caret = length();
}

void EditBuffer::select(std::size_t from, std::size_t to) {
    // A from greater than to is allowed and leaves the caret at the front of the selection.
    m_anchor = std::min(from, length());
    m_caret = std::min(to, length());
}

bool EditBuffer::delete_selection() {
    if (!has_selection()) return false;
    const std::size_t from = selection_from(), to = selection_to();
    m_text.erase(byte_at(from), byte_at(to) - byte_at(from));
    reindex();
    m_caret = m_anchor = from;
    return true;
}

bool EditBuffer::insert(std::string_view utf8) {
    // The selection goes first so that its characters count as free room: with a limit of 5,
    // "hello" with two characters selected accepts two new ones. If nothing fits, the result still
    // reports that deletion.
    const bool had_selection = delete_selection();
    if (m_max > 0) {
        const std::size_t room = m_max > length() ? m_max - length() : 0;
        utf8 = utf8.substr(0, prefix_bytes(utf8, room));
    }
    if (utf8.empty()) return had_selection;
    const std::size_t inserted = count_chars(utf8);
    m_text.insert(byte_at(m_caret), utf8);
    reindex();
    // The caret moves by characters, not bytes.
    m_caret = m_anchor = m_caret + inserted;
    return true;
}

bool EditBuffer::backspace() {
    if (delete_selection()) return true;
    if (m_caret == 0) return false;
    select(m_caret - 1, m_caret);
    return delete_selection();
}

bool EditBuffer::delete_forward() {
    if (delete_selection()) return true;
    if (m_caret >= length()) return false;
    select(m_caret, m_caret + 1);
    return delete_selection();
}

std::size_t EditBuffer::word_left(std::size_t from) const {
    // Skips spaces, then the word: in "ab cd " from 6 it passes the space to 5 and stops at 3.
    // Only the plain space separates words; tabs and line breaks count as word characters.
    std::size_t i = std::min(from, length());
    while (i > 0 && slice(i - 1, i) == " ") --i;
    while (i > 0 && slice(i - 1, i) != " ") --i;
    return i;
}

std::size_t EditBuffer::word_right(std::size_t from) const {
    // The reverse order of word_left, word first and then spaces, so from 0 in "ab cd" it lands on
    // 3, the start of the next word.
    std::size_t i = std::min(from, length());
    while (i < length() && slice(i, i + 1) != " ") ++i;
    while (i < length() && slice(i, i + 1) == " ") ++i;
    return i;
}

}  // namespace vaq::engine
