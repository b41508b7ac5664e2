#include "content/art/pen.h"

namespace vaq::content {

void add_dream_motifs(std::map<std::string, Motif>&) {}

}  // namespace vaq::content
