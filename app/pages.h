#pragma once
// The page table of the program: every page whose view exists.
namespace vaq::shell {
class main;
}

namespace vaq::app {

void register_pages(vaq::shell::main& shell);

}  // namespace vaq::app
