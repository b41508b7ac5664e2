#pragma once
// The program's registry: every feature family's module, registered on a shell before it enters
// the tree (its start-up renders the first page). The client and the test rigs call this, so a
// page test opens exactly the pages the program can open.
namespace vaq::shell {
class main;
}

namespace vaq::app {

void register_modules(vaq::shell::main& shell);

}  // namespace vaq::app
