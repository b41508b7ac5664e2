/*
 * Passes file operations on to an inner store, but makes chosen ones fail and chosen reads return
 * set text. Apart from `exists`, which has no fault, an operation counts its call, asks
 * should_fail, and reaches the inner store only when no rule matches. An opened file is wrapped in
 * a writer that asks the same rules on write and close, so rules changed after opening still apply
 * to it.
 */
#include "model/faulty_store.h"

namespace vaq::model {
namespace {

bool ends_with(const std::string& text, const std::string& suffix) {
  // The size test must come first, as the subtraction would wrap for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class FaultyWriter final : public FileWriter {
 public:
  FaultyWriter(FaultyStore& store, std::string path, std::unique_ptr<FileWriter> inner)
      : m_store(store), m_path(std::move(path)), m_inner(std::move(inner)) {}

  bool write(std::string_view data) override {
    // A failing write returns before the inner writer sees any of the data; earlier writes stay
    // with it.
    if (m_store.should_fail(FileFault::write, m_path)) return false;
    return m_inner->write(data);
  }

  bool close() override {
    // The inner writer is closed even when a close fault is due, so the failure is reported but
    // the file is not left open.
    bool closed = m_inner->close();
    if (m_store.should_fail(FileFault::close, m_path)) return false;
    return closed;
  }

 private:
  // A reference, so the store must outlive each writer it opened.
  FaultyStore& m_store;
  std::string m_path;
  std::unique_ptr<FileWriter> m_inner;
};

}  // namespace

void FaultyStore::fail(FileFault fault, std::string path_suffix, int times) {
  m_rules.push_back({fault, std::move(path_suffix), times});
}

void FaultyStore::replace_reads(std::string path_suffix, std::string text) {
  m_replacements.emplace_back(std::move(path_suffix), std::move(text));
}

void FaultyStore::clear() {
  m_rules.clear();
  m_replacements.clear();
}

int FaultyStore::calls(const std::string& operation) const {
  auto it = m_calls.find(operation);
  return it == m_calls.end() ? 0 : it->second;
}

bool FaultyStore::should_fail(FileFault fault, const std::string& path) {
  for (auto& rule : m_rules) {
    // `times` counts the failures left: 0 makes the rule inactive and a negative number never runs
    // out.
    if (rule.fault != fault || rule.times == 0 || !ends_with(path, rule.suffix)) continue;
    // Only the first matching rule is used up, so two matching rules with 1 and 2 times give three
    // failures in a row.
    if (rule.times > 0) --rule.times;
    return true;
  }
  return false;
}

ReadResult FaultyStore::read(const std::string& path, std::size_t max_bytes) {
  // Counted before the fault test, so failed calls are included.
  ++m_calls["read"];
  if (should_fail(FileFault::read, path)) return {ReadResult::Status::error, {}};
  // A read fault wins over a replacement. The first matching suffix supplies the text, and the
  // inner store is not asked, so the file need not exist.
  for (const auto& [suffix, text] : m_replacements) {
    if (!ends_with(path, suffix)) continue;
    // The limit is inclusive: ten bytes pass with a limit of 10 and are too large with 9.
    if (text.size() > max_bytes) return {ReadResult::Status::too_large, {}};
    return {ReadResult::Status::ok, text};
  }
  return m_inner.read(path, max_bytes);
}

bool FaultyStore::exists(const std::string& path) {
  ++m_calls["exists"];
  // Replacements are not considered here, so a path that read answers may still be reported as
  // missing.
  return m_inner.exists(path);
}

std::unique_ptr<FileWriter> FaultyStore::open_write(const std::string& path) {
  ++m_calls["open_write"];
  if (should_fail(FileFault::open_write, path)) return nullptr;
  auto inner = m_inner.open_write(path);
  if (!inner) return nullptr;
  return std::make_unique<FaultyWriter>(*this, path, std::move(inner));
}

bool FaultyStore::rename(const std::string& from, const std::string& to) {
  ++m_calls["rename"];
  // Matched against the target, as in copy: moving x.tmp to x.json is stopped by a rule for
  // ".json", not by one for ".tmp".
  if (should_fail(FileFault::rename, to)) return false;
  return m_inner.rename(from, to);
}

bool FaultyStore::copy(const std::string& from, const std::string& to) {
  ++m_calls["copy"];
  if (should_fail(FileFault::copy, to)) return false;
  return m_inner.copy(from, to);
}

bool FaultyStore::remove(const std::string& path) {
  ++m_calls["remove"];
  if (should_fail(FileFault::remove, path)) return false;
  return m_inner.remove(path);
}

bool FaultyStore::make_dirs(const std::string& path) {
  ++m_calls["make_dirs"];
  if (should_fail(FileFault::make_dirs, path)) return false;
  return m_inner.make_dirs(path);
}

}  // namespace vaq::model
