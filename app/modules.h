#pragma once
// The program's registry: every feature family's module, registered on a shell before it enters
// the tree (its start-up renders the first page). The client and the test rigs call this, so a
// page test opens exactly the pages the program can open.
namespace vaq::shell {
class main;
struct feature_module;
}

namespace vaq::app {

void register_modules(vaq::shell::main& shell);

// The families whose pages are not built yet: the polls, entries and resets the shell ran for
// them before their modules exist. Each family's own module takes its placeholder's place (same
// name) and deletes the placeholder from placeholder_modules.cpp.
vaq::shell::feature_module social_placeholder();

}  // namespace vaq::app
