#include "content/art/pen.h"

namespace vaq::content {

void add_sea_motifs(std::map<std::string, Motif>&) {}

}  // namespace vaq::content
